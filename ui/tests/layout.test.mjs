// The screens at three window widths in Debian's chromium against browser mode: every screen fits
// its window with its key controls in view, down to a phone; descriptions of 5,000 characters
// are cut with "…" (the whole text in the tooltip) instead of stretching rows, cards or dialogs;
// the small parts of the Overview and the list keep their texts apart; disabled buttons look
// disabled; and paging takes the list back to its top. Screenshots of every screen at every width
// are kept in test-artifacts/layout/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { layoutBackup, screens, settingsSections, showScreen, spaced, unbroken, widths } from './screens.mjs';
import { artifactPath, invokeIn, openSettingsSection, openWithLedger } from './support.mjs';

/** The boxes of `selector`'s visible elements that reach out of the window, as text. */
function outOfWindow(page, selector) {
  return page.locator(selector).evaluateAll((elements) =>
    elements
      .filter((el) => el.getClientRects().length > 0)
      .map((el) => ({ el, box: el.getBoundingClientRect() }))
      .filter(({ box }) => box.width < 8 || box.left < 0 || box.right > window.innerWidth + 0.5)
      .map(({ el, box }) => `${el.textContent.trim().slice(0, 30) || el.tagName}: ${Math.round(box.left)}..${Math.round(box.right)}`),
  );
}

const pageWidth = (page) => page.evaluate(() => ({ scroll: document.documentElement.scrollWidth, window: window.innerWidth }));

/** Whether the two elements' boxes overlap. */
const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;

/** What a button looks like: its cursor, opacity, border, background and text colour. */
const look = (locator) =>
  locator.evaluate((el) => {
    const s = getComputedStyle(el);
    return { cursor: s.cursor, opacity: Number(s.opacity), border: s.borderTopWidth, background: s.backgroundColor, color: s.color };
  });

async function boxes(locator) {
  return locator.evaluateAll((elements) => elements.map((el) => el.getBoundingClientRect().toJSON()));
}

test('the screens at every width', { timeout: 200000 }, async (t) => {
  const { page, violations } = await openWithLedger(t, layoutBackup());

  await t.test('each screen fits its window with its key controls in view', async () => {
    for (const screen of screens) {
      await showScreen(page, screen);
      for (const size of widths) {
        await page.setViewportSize(size);
        await page.waitForTimeout(150); // let the layout settle after the resize
        const where = `${screen.id} at ${size.width} px`;
        const { scroll, window } = await pageWidth(page);
        assert.ok(scroll <= window, `${where}: the page is ${scroll} px wide`);
        for (const key of screen.keys) {
          assert.ok((await page.locator(key).count()) > 0, `${where}: ${key} is shown`);
          assert.deepEqual(await outOfWindow(page, key), [], `${where}: ${key} in view`);
        }
        await page.screenshot({ path: artifactPath('layout', `${screen.id}-${size.width}.png`) });
      }
    }
  });

  await t.test('the list keeps every column of a row readable', async () => {
    await showScreen(page, screens[1]);
    for (const size of widths) {
      await page.setViewportSize(size);
      await page.waitForTimeout(150);
      const row = page.locator('tr.tx-row[data-id="spaced"]');
      const cells = await boxes(row.locator(':scope > td'));
      const where = `at ${size.width} px`;
      const [, description] = cells;
      assert.ok(description.width >= 80, `${where}: the description is ${description.width} px wide`);
      for (let i = 0; i < cells.length; i++)
        for (let j = i + 1; j < cells.length; j++) assert.ok(!overlap(cells[i], cells[j]), `${where}: cells ${i} and ${j} overlap`);
      const amount = row.locator('.tx-amount-cell');
      assert.ok(await amount.evaluate((el) => el.scrollWidth <= el.clientWidth), `${where}: the amount is cut`);
      const heads = await boxes(page.locator('.tx-table thead th').filter({ visible: true }));
      for (let i = 0; i < heads.length; i++)
        for (let j = i + 1; j < heads.length; j++) assert.ok(!overlap(heads[i], heads[j]), `${where}: headers ${i} and ${j} overlap`);
    }
  });

  await t.test('a long description is cut with its whole text in the tooltip', async () => {
    await page.setViewportSize(widths[0]);
    for (const id of ['spaced', 'unbroken']) {
      const text = page.locator(`tr.tx-row[data-id="${id}"] .desc-text`);
      assert.ok((await text.getAttribute('title')) === (id === 'spaced' ? spaced : unbroken), `${id}: the tooltip holds the whole text`);
      const cut = await text.evaluate((el) => {
        const style = getComputedStyle(el);
        return { ellipsis: style.textOverflow, height: el.getBoundingClientRect().height, width: el.scrollWidth > el.clientWidth };
      });
      assert.equal(cut.ellipsis, 'ellipsis');
      assert.ok(cut.width && cut.height < 30, `${id}: ${JSON.stringify(cut)}`);
    }
    // The keyboard's way to the detail: the description's button.
    const opener = page.locator('tr.tx-row[data-id="unbroken"] .tx-open');
    await opener.press('Enter');
    const detail = page.locator('.tx-detail');
    await detail.waitFor();
    assert.equal(await opener.getAttribute('aria-expanded'), 'true');
    assert.ok((await detail.textContent()).includes(unbroken), 'the detail shows the whole text');
    const { scroll, window } = await pageWidth(page);
    assert.ok(scroll <= window, `the open detail makes the page ${scroll} px wide`);
    await page.locator('tr.tx-row[data-id="unbroken"]').click();

    await showScreen(page, screens[0]);
    for (const id of ['spaced', 'unbroken']) {
      const text = id === 'spaced' ? spaced : unbroken;
      const cell = page.locator('table.recent [title]').filter({ hasText: text.slice(0, 40) }).first();
      assert.ok((await cell.getAttribute('title')) === text, `${id}: the tooltip holds the whole text`);
      const row = await cell.evaluate((el) => el.closest('tr').getBoundingClientRect().height);
      assert.ok(row < 80, `${id}: the Overview row is ${row} px tall`);
    }
  });

  await t.test('the triage card stays inside its dialog', async () => {
    for (const size of [widths[0], widths[2]]) {
      await page.setViewportSize(size);
      if (size.width > 760) await page.locator('.sidebar').getByRole('button', { name: /Unassigned/ }).click();
      else {
        await page.locator('.drawer-handle').click();
        await page.locator('.drawer-panel').getByRole('button', { name: /Unassigned/ }).click();
      }
      const deck = page.getByRole('dialog', { name: 'File into accounts' });
      await deck.locator('.deck-card').waitFor();
      const [dialog] = await boxes(deck);
      const [card] = await boxes(deck.locator('.deck-card'));
      const title = await deck.locator('.deck-name').getAttribute('title');
      const back = await look(deck.getByRole('button', { name: 'Back' }));
      await page.screenshot({ path: artifactPath('layout', `triage-${size.width}.png`) });
      await page.keyboard.press('Escape');
      await deck.waitFor({ state: 'detached' });
      assert.ok(card.right <= dialog.right && card.left >= dialog.left, `at ${size.width} px the card is ${card.left}..${card.right} in ${dialog.left}..${dialog.right}`);
      assert.ok(dialog.right <= size.width && dialog.left >= 0);
      assert.ok(title === unbroken, 'the tooltip holds the whole text');
      assert.equal(back.cursor, 'not-allowed', 'Back on the first card looks disabled');
    }
    await page.setViewportSize(widths[0]);
  });

  await t.test('the Settings lists and their dialogs fit every width', async () => {
    for (const section of settingsSections) {
      for (const size of widths) {
        await page.setViewportSize(widths[0]);
        await openSettingsSection(page, section.title);
        await page.locator(`main ${section.ready}`).first().waitFor();
        await page.setViewportSize(size);
        await page.waitForTimeout(150);
        const where = `${section.title} at ${size.width} px`;
        const { scroll, window } = await pageWidth(page);
        assert.ok(scroll <= window, `${where}: the page is ${scroll} px wide`);
        for (const key of section.keys) assert.deepEqual(await outOfWindow(page, key), [], `${where}: ${key} in view`);
        await page.screenshot({ path: artifactPath('layout', `settings-${section.title.toLowerCase()}-${size.width}.png`) });
        if (!section.dialog) continue;
        await page.getByRole('button', { name: section.dialog }).click();
        const dialog = page.getByRole('dialog', { name: section.dialog });
        await dialog.waitFor();
        assert.deepEqual(await outOfWindow(page, '.modal .modal-foot .button'), [], `${where}: the dialog's buttons in view`);
        const picker = dialog.getByRole('button', { name: 'Choose emoji' });
        if (await picker.count()) {
          await picker.click();
          assert.deepEqual(await outOfWindow(page, '.emoji-panel'), [], `${where}: the emoji panel in view`);
          await page.screenshot({ path: artifactPath('layout', `emoji-picker-${size.width}.png`) });
          await page.keyboard.press('Escape');
        }
        await page.keyboard.press('Escape');
        await dialog.waitFor({ state: 'detached' });
      }
    }
    await page.setViewportSize(widths[0]);
  });

  await t.test('the Overview keeps names and amounts apart', async () => {
    await showScreen(page, screens[0]);
    for (const size of [widths[0], widths[2]]) {
      await page.setViewportSize(size);
      await page.waitForTimeout(150);
      for (const item of await page.locator('.cat-legend li, .cat-list li').all()) {
        const name = item.locator(':scope > span').first();
        const [box] = await boxes(name);
        const [amount] = await boxes(item.locator(':scope > b'));
        const spills = await name.evaluate((el) => el.scrollWidth > el.clientWidth && getComputedStyle(el).overflowX === 'visible');
        assert.ok(box.right <= amount.left + 0.5 && !spills, `${await item.textContent()} at ${size.width} px`);
      }
      const cut = await page.locator('table.recent td.amount').evaluateAll((cells) => cells.filter((c) => c.scrollWidth > c.clientWidth).map((c) => c.textContent));
      assert.deepEqual(cut, [], `recent amounts cut at ${size.width} px`);
    }
    await page.setViewportSize(widths[0]);
    await page.locator('.profile-card').first().click();
    const quick = page.locator('.quick-view');
    await quick.locator('li').first().waitFor();
    const spending = [];
    for (const item of await quick.locator('li').all()) spending.push([await item.textContent(), await boxes(item.locator(':scope > *'))]);
    await page.screenshot({ path: artifactPath('layout', 'quick-view.png') });
    await page.keyboard.press('Escape');
    await quick.waitFor({ state: 'detached' });
    for (const [text, [name, amount]] of spending) assert.ok(!overlap(name, amount) && name.height < 30, `Top spending: ${text}`);

    await page.getByRole('button', { name: 'Tree' }).click();
    const link = page.locator('.link-card').first();
    await link.waitFor();
    const [tag] = await boxes(link.locator('.tag'));
    const [card] = await boxes(link);
    assert.ok(tag.width < card.width / 2, `the account tag is ${tag.width} of ${card.width} px`);
    await page.screenshot({ path: artifactPath('layout', 'profile-tree.png') });
    await page.getByRole('button', { name: 'Tree' }).click();
  });

  await t.test('an expense without a category shows no empty pill', async () => {
    await showScreen(page, screens[1]);
    const blank = await page.locator('.pill').evaluateAll((pills) => pills.filter((p) => p.textContent.trim() === '').length);
    assert.equal(blank, 0, 'an empty pill');
    assert.equal(await page.locator('tr.tx-row[data-id="nocat"] .pill').allTextContents().then((t) => t.join('|')), 'Personal');
  });

  await t.test('disabled buttons look disabled, buttons look like buttons', async () => {
    await showScreen(page, screens[1]);
    const redo = await look(page.getByRole('button', { name: 'Redo' }));
    const undo = await look(page.getByRole('button', { name: 'Undo' }));
    const filters = await look(page.getByRole('button', { name: 'Filters' }));
    assert.equal(redo.cursor, 'not-allowed');
    assert.ok(redo.opacity < filters.opacity, 'Redo is dimmed');
    for (const [name, button] of [['Undo', undo], ['Filters', filters]]) {
      assert.equal(button.border, '1px', `${name} has its border`);
      assert.notEqual(button.background, 'rgba(0, 0, 0, 0)', `${name} has its background`);
    }
    const add = await look(page.getByRole('button', { name: '+ Add transaction' }));
    const categorise = await look(page.getByRole('button', { name: 'Categorise' }));
    for (const [name, button] of [['+ Add transaction', add], ['Categorise', categorise]]) {
      assert.notEqual(button.background, 'rgba(0, 0, 0, 0)', `${name} is a primary button`);
      assert.notEqual(button.background, filters.background, `${name} is a primary button`);
    }

    await page.setViewportSize(widths[0]);
    await openSettingsSection(page, 'Data');
    await page.getByRole('button', { name: 'Import', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Import' });
    const importButton = dialog.locator('.modal-foot').getByRole('button', { name: 'Import' });
    await importButton.waitFor();
    assert.ok(await importButton.isDisabled());
    assert.equal((await look(importButton)).cursor, 'not-allowed');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
  });

  await t.test('paging with Older and Newer goes to the top of the list', async () => {
    await showScreen(page, screens[1]);
    for (const name of ['Older', 'Newer']) {
      const label = await page.locator('.tx-pages .muted').textContent();
      await page.getByRole('button', { name, exact: true }).scrollIntoViewIfNeeded();
      await page.getByRole('button', { name, exact: true }).click();
      await page.locator('.tx-pages .muted').filter({ hasNotText: label }).waitFor();
      await page.waitForFunction(() => {
        const top = document.querySelector('[data-tour="tx-table"]').getBoundingClientRect().top;
        return top >= 0 && top < 120;
      });
    }
  });

  await t.test('the native controls follow the dark theme, and the page has its icon', async () => {
    await invokeIn(page, 'set_theme', { theme: 'dark' });
    await page.reload();
    await showScreen(page, screens[2]);
    const schemes = await page.evaluate(() => [document.documentElement, ...document.querySelectorAll('select')].map((el) => getComputedStyle(el).colorScheme));
    assert.deepEqual([...new Set(schemes)], ['dark']);
    const icon = await page.evaluate(async () => {
      const link = document.querySelector('link[rel~="icon"]');
      return link && (await fetch(link.href)).status;
    });
    assert.equal(icon, 200);
    await invokeIn(page, 'set_theme', { theme: 'light' });
  });

  assert.deepEqual(violations, []);
});
