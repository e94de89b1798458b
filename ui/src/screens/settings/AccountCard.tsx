// The account card at the foot of Settings › Accounts. Every check and text comes from the core
// (`account_…` commands); steps that reach the sync server run on the host, so while `busy` is set
// the card reads itself again until the step has finished.

import { useEffect, useRef, useState } from 'preact/hooks';
import { useNewestAnswer } from '../../widgets/useNewestAnswer';
import { invoke } from '../../bridge';
import { toast } from '../../shell/toast';
import type { AccountCardView, PasswordRuleView } from '../../viewmodels';
import { SlideToConfirm } from '../../widgets/SlideToConfirm';
import './account-card.css';

const POLL_MS = 250;

function ErrorBanner({ error }: { error: AccountCardView['error'] }) {
  const [more, setMore] = useState(false);
  if (!error.first) return null;
  return (
    <div class="account-banner account-banner-error" role="alert">
      {error.first}
      {error.rest && more && <> {error.rest}</>}
      {error.rest && (
        <button type="button" class="link-button" onClick={() => setMore(!more)}>
          {more ? 'Less' : 'More'}
        </button>
      )}
    </div>
  );
}

function CodeBoxes({ length, label, onComplete }: { length: number; label: string; onComplete: (code: string) => void }) {
  const [digits, setShown] = useState<string[]>(() => Array(length).fill(''));
  // The digits as typed so far, ahead of the next render: keys typed faster than the page redraws
  // each build on the one before, so none is lost.
  const typed = useRef(digits);
  const setDigits = (next: string[]) => {
    typed.current = next;
    setShown(next);
  };
  const boxes = useRef<(HTMLInputElement | null)[]>([]);
  const put = (from: number, text: string) => {
    const incoming = text.replace(/\D/g, '');
    if (!incoming) return;
    const next = [...typed.current];
    let at = from;
    for (const d of incoming) {
      if (at >= length) break;
      next[at++] = d;
    }
    setDigits(next);
    boxes.current[Math.min(at, length - 1)]?.focus();
    if (next.every((d) => d)) onComplete(next.join(''));
  };
  return (
    <div class="code-boxes" role="group" aria-label={label}>
      {digits.map((digit, i) => (
        <input
          key={i}
          ref={(el) => {
            boxes.current[i] = el;
          }}
          class="code-box"
          inputMode="numeric"
          autoComplete={i === 0 ? 'one-time-code' : 'off'}
          aria-label={`${label}, digit ${i + 1} of ${length}`}
          value={digit}
          onInput={(e) => {
            const held = typed.current[i];
            const value = (e.currentTarget as HTMLInputElement).value;
            const fresh = value.length === 2 && value[0] === held ? value[1] : value;
            if (!/\d/.test(fresh)) {
              (e.currentTarget as HTMLInputElement).value = held;
              return;
            }
            put(i, fresh);
          }}
          onPaste={(e) => {
            e.preventDefault();
            put(i, e.clipboardData?.getData('text') ?? '');
          }}
          onKeyDown={(e) => {
            if (e.key === 'Backspace') {
              e.preventDefault();
              const next = [...typed.current];
              const at = next[i] ? i : Math.max(0, i - 1);
              next[at] = '';
              setDigits(next);
              boxes.current[Math.max(0, i - 1)]?.focus();
            } else if (e.key === 'Delete') {
              e.preventDefault();
              const next = [...typed.current];
              next[i] = '';
              setDigits(next);
            } else if (e.key === 'ArrowLeft') boxes.current[Math.max(0, i - 1)]?.focus();
            else if (e.key === 'ArrowRight') boxes.current[Math.min(length - 1, i + 1)]?.focus();
          }}
        />
      ))}
    </div>
  );
}

function RuleList({ rules, attempts }: { rules: PasswordRuleView[]; attempts: number }) {
  return (
    <ul class="password-rules" key={attempts}>
      {rules.map((rule) => (
        <li key={rule.id} class={rule.met ? 'rule-met' : attempts > 0 ? 'rule-unmet' : 'rule-open'}>
          {rule.label}
        </li>
      ))}
    </ul>
  );
}

/** The "New password" and "Confirm new password" fields with the rule list under them. */
function NewPasswordPair(props: {
  password: string;
  confirm: string;
  setPassword: (value: string) => void;
  setConfirm: (value: string) => void;
  rules: PasswordRuleView[];
  attempts: number;
}) {
  return (
    <>
      <label>
        New password
        <input type="password" autoComplete="new-password" value={props.password} onInput={(e) => props.setPassword(e.currentTarget.value)} />
      </label>
      <label>
        Confirm new password
        <input type="password" autoComplete="new-password" value={props.confirm} onInput={(e) => props.setConfirm(e.currentTarget.value)} />
      </label>
      <RuleList rules={props.rules} attempts={props.attempts} />
    </>
  );
}

function ResetSection({ card, run }: { card: AccountCardView; run: (step: Promise<AccountCardView>) => void }) {
  const [code, setCode] = useState('');
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const [rules, setRules] = useState<PasswordRuleView[]>([]);
  useNewestAnswer(() => invoke('account_password_rules', { password, confirm }), [password, confirm], setRules);
  const busy = card.busy !== '';
  const reset = (replaceAnyway: boolean) => run(invoke('account_reset', { code, password, confirm, replaceAnyway }));
  const close = () => run(invoke('account_reset_close', {}));
  return (
    <div class="account-verify account-reset">
      <h3>Set a new password</h3>
      {!card.reset.codeAccepted && (
        <>
          <p>Code from your email</p>
          <CodeBoxes key={card.info} length={card.codeLength} label="Password reset code" onComplete={setCode} />
        </>
      )}
      <form
        class="account-form"
        onSubmit={(e) => {
          e.preventDefault();
          reset(false);
        }}
      >
        <NewPasswordPair password={password} confirm={confirm} setPassword={setPassword} setConfirm={setConfirm} rules={rules} attempts={card.attempts} />
        {card.reset.warning && (
          <div class="account-banner account-banner-danger" role="alert">
            <strong>This device has no transactions.</strong>
            <p>
              Resetting re-encrypts your cloud copy from this device, which would replace it with an empty oxbel. If your data is on another device,
              cancel and reset there instead.
            </p>
            <div class="settings-actions">
              <button type="button" class="button danger" disabled={busy} onClick={() => reset(true)}>
                Replace cloud copy anyway
              </button>
              <button type="button" class="button" disabled={busy} onClick={close}>
                Cancel
              </button>
            </div>
          </div>
        )}
        <div class="settings-actions">
          <button type="submit" class="button primary" disabled={busy}>
            {card.busy === 'reset' ? 'Resetting…' : 'Reset password'}
          </button>
          <button
            type="button"
            class="button"
            disabled={busy}
            onClick={() => {
              setCode('');
              run(invoke('account_reset_resend', {}));
            }}
          >
            Send a new code
          </button>
          <button type="button" class="button" disabled={busy} onClick={close}>
            Cancel
          </button>
        </div>
      </form>
      {card.busy === 'reset' && card.progress && <p class="muted" role="status">{card.progress}</p>}
      <p class="muted">Your old password encrypted your cloud data, so it can’t be recovered. This device’s copy is re-encrypted under the new password and re-uploaded.</p>
    </div>
  );
}

export function AccountCard() {
  const [card, setCard] = useState<AccountCardView | null>(null);
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const [terms, setTerms] = useState(false);
  const [unlockPassword, setUnlockPassword] = useState('');
  const [rules, setRules] = useState<PasswordRuleView[]>([]);
  const [server, setServer] = useState({ url: '', anonKey: '' });
  const [newPassword, setNewPassword] = useState('');
  const [newConfirm, setNewConfirm] = useState('');
  const [newRules, setNewRules] = useState<PasswordRuleView[]>([]);
  const [appCode, setAppCode] = useState('');
  const [deletionEmail, setDeletionEmail] = useState('');
  const [deletionPassword, setDeletionPassword] = useState('');
  const [deletionCode, setDeletionCode] = useState('');

  const show = (next: AccountCardView) => {
    next.toasts.forEach(toast);
    setCard(next);
  };
  const run = (step: Promise<AccountCardView>) => step.then(show, (e) => toast(String(e)));

  useEffect(() => {
    void run(invoke('account_view', {}));
    void invoke('account_server', {}).then(setServer, () => undefined);
  }, []);
  useEffect(() => {
    if (!card || (!card.busy && !card.loading)) return;
    const timer = setTimeout(() => void run(invoke('account_view', {})), POLL_MS);
    return () => clearTimeout(timer);
  }, [card]);
  useNewestAnswer(() => invoke('account_password_rules', { password, confirm }), [password, confirm], setRules);
  useNewestAnswer(() => invoke('account_password_rules', { password: newPassword, confirm: newConfirm }), [newPassword, newConfirm], setNewRules);
  useEffect(() => {
    if (card && !card.changingPassword) {
      setNewPassword('');
      setNewConfirm('');
    }
  }, [card?.changingPassword]);

  if (!card) return null;
  const busy = card.busy !== '';

  if (!card.serverConfigured) {
    return (
      <div class="card settings-card account-card">
        <h2>
          Account <span class="muted">(optional)</span>
        </h2>
        <p>
          Sync needs an oxbel sync server. Run one (oxbel-sync) on a machine you trust, then enter its address and
          public key here; until then everything stays on this device and nothing is sent anywhere.
        </p>
        <form
          class="account-form"
          onSubmit={(e) => {
            e.preventDefault();
            void invoke('account_set_server', server).then(
              () => run(invoke('account_view', {})),
              (err) => toast(String(err)),
            );
          }}
        >
          <label>
            Server address
            <input type="url" placeholder="https://sync.example.org" value={server.url} onInput={(e) => setServer({ ...server, url: e.currentTarget.value })} />
          </label>
          <label>
            Public key
            <input value={server.anonKey} onInput={(e) => setServer({ ...server, anonKey: e.currentTarget.value })} />
          </label>
          <button type="submit" class="button">
            Use this server
          </button>
        </form>
      </div>
    );
  }

  if (card.loading) {
    return (
      <div class="card settings-card account-card">
        <p class="muted">Checking account…</p>
      </div>
    );
  }

  if (card.signedIn && card.deletion) {
    const close = () => void run(invoke('account_deletion', { step: '' }));
    const codeReady = /^\d{8}$/.test(deletionCode);
    return (
      <div class="card settings-card account-card account-deletion-page">
        <button type="button" class="link-button" disabled={busy} onClick={close}>
          ‹ Accounts
        </button>
        <h2>Delete your Oxbel account</h2>
        <div class="account-banner account-banner-danger">
          <strong>Permanently delete your Oxbel account</strong>
          <p>
            Deleting removes your sign-in, your encrypted records in the cloud and any connected bank enrolment. It cannot be undone. The oxbel on this
            device stays here and keeps working without an account.
          </p>
        </div>
        <ErrorBanner error={card.error} />
        {card.info && (
          <div class="account-banner account-banner-info" role="status">
            {card.info}
          </div>
        )}
        {card.deletion === 'confirm' ? (
          <form
            class="account-form"
            onSubmit={(e) => {
              e.preventDefault();
              const typed = deletionPassword;
              setDeletionPassword('');
              void run(invoke('account_deletion_request', { email: deletionEmail, password: typed }));
            }}
          >
            <h3>Confirm your account</h3>
            <p>Enter the email and app password you use to sign in. We will then email the final verification code.</p>
            <label>
              Account email
              <input type="email" value={deletionEmail} onInput={(e) => setDeletionEmail(e.currentTarget.value)} />
            </label>
            <label>
              App password
              <input type="password" value={deletionPassword} onInput={(e) => setDeletionPassword(e.currentTarget.value)} />
            </label>
            <div class="settings-actions">
              <button type="submit" class="button danger" disabled={busy}>
                {card.busy === 'requestDeletion' ? 'Checking…' : 'Email verification code'}
              </button>
              <button type="button" class="button" disabled={busy} onClick={close}>
                Cancel
              </button>
            </div>
          </form>
        ) : (
          <div class="account-form">
            <h3>Enter the emailed code</h3>
            <p>Enter the code sent to {card.email}. Your account is not deleted until you drag the slider to the end.</p>
            <CodeBoxes key={card.info} length={card.codeLength} label="Account deletion verification code" onComplete={setDeletionCode} />
            <SlideToConfirm
              key={card.error.first}
              label="Drag to delete your account"
              busyLabel="Deleting…"
              disabled={busy || !codeReady}
              onComplete={() => run(invoke('account_deletion_confirm', { code: deletionCode }))}
            />
            <p class="muted">Your sign-in, encrypted cloud records and bank enrolment go now. This oxbel stays on this device.</p>
            <div class="settings-actions">
              <button type="button" class="button" disabled={busy} onClick={() => void run(invoke('account_deletion_resend', {}))}>
                Send a new code
              </button>
              <button
                type="button"
                class="button"
                disabled={busy}
                onClick={() => {
                  setDeletionCode('');
                  void run(invoke('account_deletion', { step: 'confirm' }));
                }}
              >
                Change details
              </button>
              <button type="button" class="button" disabled={busy} onClick={close}>
                Cancel
              </button>
            </div>
          </div>
        )}
      </div>
    );
  }

  if (card.signedIn) {
    return (
      <div class="card settings-card account-card">
        <h2>Account</h2>
        <div class="account-row">
          <span>
            Signed in as {card.email} {card.unverified && <span class="account-unverified">unverified</span>}
          </span>
          <button type="button" class="button danger" disabled={busy} onClick={() => void run(invoke('account_sign_out', {}))}>
            Sign out
          </button>
        </div>
        <ErrorBanner error={card.error} />
        {card.info && (
          <div class="account-banner account-banner-info" role="status">
            {card.info}
          </div>
        )}
        {card.unlocked ? (
          <div class="account-row account-sync">
            <span class="account-unlocked">Unlocked</span>
            <button type="button" class="button" disabled={busy} onClick={() => void run(invoke('account_sync_now', {}))}>
              {card.busy === 'syncNow' ? 'Syncing…' : 'Sync now'}
            </button>
            <span class="muted">{card.progress && busy ? card.progress : card.lastSynced}</span>
          </div>
        ) : (
          <form
            class="account-locked"
            onSubmit={(e) => {
              e.preventDefault();
              const typed = unlockPassword;
              setUnlockPassword('');
              void run(invoke('account_unlock', { password: typed }));
            }}
          >
            <p>Locked. Enter your password to unlock your encrypted data on this device. Sync can’t read or write until you do.</p>
            <input type="password" placeholder="Your password" value={unlockPassword} onInput={(e) => setUnlockPassword(e.currentTarget.value)} />
            <button type="submit" class="button" disabled={busy}>
              {card.busy === 'unlock' ? 'Unlocking…' : 'Unlock'}
            </button>
          </form>
        )}
        {card.reset.open && <ResetSection card={card} run={(step) => void run(step)} />}
        <label class="account-check">
          <input type="checkbox" checked={card.passwordLock} onChange={(e) => void run(invoke('account_set_lock', { on: e.currentTarget.checked }))} />
          Require my password on every launch
        </label>
        <div class="settings-actions">
          <button type="button" class="button" disabled={busy} onClick={() => void run(invoke('account_change_password_dialog', { open: true }))}>
            Change password
          </button>
          <button type="button" class="button" disabled={busy} onClick={() => void run(invoke('account_two_factor', { open: true }))}>
            Two-factor
          </button>
          <button
            type="button"
            class="button danger account-delete"
            disabled={busy}
            onClick={() => {
              setDeletionEmail(card.email);
              setDeletionPassword('');
              setDeletionCode('');
              void run(invoke('account_deletion', { step: 'confirm' }));
            }}
          >
            Delete account
          </button>
        </div>
        {card.twoFactorOpen && (
          <div class="account-dialog" role="dialog" aria-label="Two-factor authentication">
            <h3>Two-factor authentication</h3>
            {card.authenticators.map((factor) => (
              <div class="account-row" key={factor.id}>
                <span>
                  {factor.label} · <span class="account-factor-on">on</span>
                </span>
                <button type="button" class="button" disabled={busy} onClick={() => void run(invoke('account_two_factor_remove', { id: factor.id }))}>
                  Turn off
                </button>
              </div>
            ))}
            {card.authenticators.length === 0 && !card.enrolment && card.busy !== 'listAuthenticators' && (
              <>
                <p>Adds a code from an authenticator app on top of your password.</p>
                <div class="settings-actions">
                  <button type="button" class="button primary" disabled={busy} onClick={() => void run(invoke('account_two_factor_start', {}))}>
                    Set up authenticator app
                  </button>
                </div>
              </>
            )}
            {card.enrolment && (
              <form
                onSubmit={(e) => {
                  e.preventDefault();
                  void run(invoke('account_two_factor_verify', { code: appCode })).then(() => setAppCode(''));
                }}
              >
                <p>Scan this with your authenticator app (1Password, Authy, Google Authenticator), then enter the 6-digit code.</p>
                {card.enrolment.qrImage && <img class="account-qr" src={card.enrolment.qrImage} width={168} height={168} alt="QR code for your authenticator app" />}
                <p>
                  Can’t scan? Enter this key manually: <code class="account-secret">{card.enrolment.secret}</code>
                </p>
                <input
                  inputMode="numeric"
                  maxLength={6}
                  placeholder="123456"
                  aria-label="Code from your authenticator app"
                  autoComplete="one-time-code"
                  value={appCode}
                  onInput={(e) => setAppCode(e.currentTarget.value)}
                />
                <div class="settings-actions">
                  <button type="submit" class="button primary" disabled={busy}>
                    {card.busy === 'verifyAuthenticator' ? 'Verifying…' : 'Verify & enable'}
                  </button>
                  <button type="button" class="button" disabled={busy} onClick={() => void run(invoke('account_two_factor_cancel', {}))}>
                    Cancel
                  </button>
                </div>
              </form>
            )}
            <div class="settings-actions">
              <button type="button" class="button" disabled={busy} onClick={() => void run(invoke('account_two_factor', { open: false }))}>
                Close
              </button>
            </div>
          </div>
        )}
        {card.changingPassword && (
          <div class="account-dialog" role="dialog" aria-label="Change password">
          <form
            onSubmit={(e) => {
              e.preventDefault();
              void run(invoke('account_change_password', { password: newPassword, confirm: newConfirm }));
            }}
          >
            <h3>Change password</h3>
            <p>Your encryption key is re-wrapped under the new password. Your synced records are not re-uploaded.</p>
            <NewPasswordPair
              password={newPassword}
              confirm={newConfirm}
              setPassword={setNewPassword}
              setConfirm={setNewConfirm}
              rules={newRules}
              attempts={card.attempts}
            />
            <div class="settings-actions">
              <button type="submit" class="button primary" disabled={busy}>
                {card.busy === 'changePassword' ? 'Working…' : 'Change password'}
              </button>
              <button type="button" class="button" disabled={busy} onClick={() => void run(invoke('account_change_password_dialog', { open: false }))}>
                Cancel
              </button>
            </div>
          </form>
          </div>
        )}
      </div>
    );
  }

  const signUp = card.mode === 'signUp';
  const submit = () => {
    if (signUp) void run(invoke('account_sign_up', { email, password, confirm, terms }));
    else
      void run(invoke('account_sign_in', { email, password })).then(() => setPassword(''));
  };
  return (
    <div class="card settings-card account-card">
      <h2>
        Account <span class="muted">(optional)</span>
      </h2>
      <p>Oxbel works fully without an account. Create one to sync across your devices later. Your data stays on this device until you turn sync on.</p>
      <ErrorBanner error={card.error} />
      {card.signInOffer && (
        <button type="button" class="button" onClick={() => void run(invoke('account_mode', { mode: 'signIn' }))}>
          {card.signInOffer}
        </button>
      )}
      {card.info && (
        <div class="account-banner account-banner-info" role="status">
          {card.info}
        </div>
      )}
      <form
        class="account-form"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        <label>
          Email
          <input
            type="email"
            placeholder="you@example.com"
            value={email}
            onInput={(e) => {
              setEmail(e.currentTarget.value);
              if (card.reset.open) void run(invoke('account_reset_close', {}));
            }}
          />
        </label>
        <label>
          Password
          <input type="password" value={password} onInput={(e) => setPassword(e.currentTarget.value)} />
        </label>
        {signUp && (
          <>
            <label>
              Confirm password
              <input type="password" value={confirm} onInput={(e) => setConfirm(e.currentTarget.value)} />
            </label>
            <RuleList rules={rules} attempts={card.attempts} />
            <label class="account-check">
              <input type="checkbox" checked={terms} onChange={(e) => setTerms(e.currentTarget.checked)} />
              <span>
                I’m 18 or over and I agree to the{' '}
                <button type="button" class="link-button" onClick={() => void invoke('open_document', { id: 'terms' }).catch((err) => toast(`Could not open the page: ${String(err)}`))}>
                  Terms of Service
                </button>{' '}
                and{' '}
                <button type="button" class="link-button" onClick={() => void invoke('open_document', { id: 'privacy' }).catch((err) => toast(`Could not open the page: ${String(err)}`))}>
                  Privacy Policy
                </button>
                .
              </span>
            </label>
          </>
        )}
        <div class="settings-actions">
          <button type="submit" class="button primary" disabled={busy}>
            {busy && (card.busy === 'signIn' || card.busy === 'signUp') ? 'Please wait…' : signUp ? 'Create account' : 'Sign in'}
          </button>
          <button
            type="button"
            class="link-button"
            onClick={() => {
              setTerms(false);
              void run(invoke('account_mode', { mode: signUp ? 'signIn' : 'signUp' }));
            }}
          >
            {signUp ? 'Have an account? Sign in' : 'New? Create account'}
          </button>
          {!signUp && (
            <button type="button" class="link-button" disabled={busy} onClick={() => void run(invoke('account_forgot', { email }))}>
              Forgot password?
            </button>
          )}
        </div>
      </form>
      {card.reset.open && <ResetSection card={card} run={(step) => void run(step)} />}
      {card.verifying && (
        <div class="account-verify">
          <h3>Verify your email</h3>
          <p>We emailed a code to {card.pendingEmail}. Your account isn’t active until it’s verified.</p>
          <CodeBoxes
            key={card.info}
            length={card.codeLength}
            label="Email verification code"
            onComplete={(code) => void run(invoke('account_verify', { code }))}
          />
          <div class="settings-actions">
            <button type="button" class="button" disabled={busy} onClick={() => void run(invoke('account_resend', {}))}>
              Send a new code
            </button>
            <button type="button" class="button" onClick={() => void run(invoke('account_cancel_verify', {}))}>
              Cancel
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
