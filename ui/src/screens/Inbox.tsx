// The inbox: the app's notices, newest first, and one opened. Arriving with a key to open (the
// sidebar's version opens "whatsnew") shows that notice at once. Bank rows waiting for review open
// in Settings, in the import review; their notice stays until the review is applied.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { Icon } from '../shell/icons';
import { useLedgerView } from '../shell/ledgerChanges';
import { openImportReview } from '../dialogs/importReviewEvent';
import type { ScreenProps } from '../shell/screen';
import { toast } from '../shell/toast';
import type { InboxRow, InboxView, NoticeView } from '../viewmodels';
import './inbox/inbox.css';

export default function Inbox({ params, navCount, navigate }: ScreenProps) {
  const { view, setView } = useLedgerView(() => invoke('inbox_view', {}), navCount);
  const [opened, setOpened] = useState<NoticeView | null>(null);
  const openKey = typeof params?.open === 'string' ? params.open : '';

  useEffect(() => {
    setOpened(null);
    if (openKey) void invoke('notice_open', { key: openKey }).then(setOpened, (e) => toast(String(e)));
  }, [openKey, navCount]);

  const open = (row: InboxRow) => {
    if (row.review) {
      navigate('settings');
      openImportReview(row.key);
      return;
    }
    void invoke('notice_open', { id: row.id }).then(setOpened, (e) => toast(String(e)));
  };
  const back = () => {
    setOpened(null);
    void invoke('inbox_view', {}).then(setView);
  };
  const remove = (id: string) =>
    invoke('notice_remove', { id }).then((next) => {
      setOpened(null);
      setView(next);
    }, (e) => toast(String(e)));

  if (opened) return <NoticeDetail notice={opened} onBack={back} onRemove={() => void remove(opened.id)} />;
  if (!view) return <section class="screen inbox" aria-busy="true" />;
  return <NoticeList view={view} onOpen={open} onMarkAll={() => void invoke('inbox_mark_all_read', {}).then(setView)} />;
}

function NoticeList({ view, onOpen, onMarkAll }: { view: InboxView; onOpen: (row: InboxRow) => void; onMarkAll: () => void }) {
  return (
    <section class="screen inbox" aria-labelledby="screen-title">
      <header class="screen-head">
        <div>
          <h1 id="screen-title">{view.title}</h1>
          <p class="muted">{view.line}</p>
        </div>
        {view.markAllRead && (
          <button type="button" class="button" onClick={onMarkAll}>
            {view.markAllRead}
          </button>
        )}
      </header>
      {view.rows.length === 0 ? (
        <div class="card inbox-empty">
          <Icon name="check" />
          <h2>{view.empty.title}</h2>
          <p>{view.empty.text}</p>
        </div>
      ) : (
        <ul class="card inbox-list">
          {view.rows.map((row) => (
            <li key={row.id}>
              <button type="button" class={row.unread ? 'inbox-row unread' : 'inbox-row'} onClick={() => onOpen(row)}>
                <Icon name={row.icon} />
                <span class="inbox-text">
                  <span class="inbox-title">{row.title}</span>
                  <span class="inbox-preview">{row.preview}</span>
                </span>
                <span class="inbox-time">{row.time}</span>
                {row.unread && <span class="inbox-dot" title="Unread" aria-label="Unread" />}
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function NoticeDetail({ notice, onBack, onRemove }: { notice: NoticeView; onBack: () => void; onRemove: () => void }) {
  return (
    <section class="screen inbox" aria-labelledby="screen-title">
      <header class="screen-head">
        <div>
          <button type="button" class="link-button" onClick={onBack}>
            ‹ {notice.back}
          </button>
          <h1 id="screen-title">{notice.title}</h1>
        </div>
      </header>
      <article class="card inbox-notice">
        <header class="inbox-notice-head">
          <Icon name={notice.icon} />
          <div>
            <h2>{notice.summary}</h2>
            <p class="inbox-time">{notice.time}</p>
          </div>
        </header>
        {notice.sections
          ? notice.sections.map((section, i) => (
              <section key={i}>
                {section.heading && <h3>{section.heading}</h3>}
                <ul>
                  {section.items.map((item) => (
                    <li key={item}>{item}</li>
                  ))}
                </ul>
              </section>
            ))
          : notice.detail && <p>{notice.detail}</p>}
        {notice.remove && (
          <div class="inbox-actions">
            <button type="button" class="button" onClick={onRemove}>
              {notice.remove}
            </button>
          </div>
        )}
      </article>
    </section>
  );
}
