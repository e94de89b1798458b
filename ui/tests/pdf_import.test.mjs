// PDF statements through the import dialog in Debian's chromium against browser mode: a statement
// made here as a PDF (under a name that does not say so) is read on the host while the dialog
// shows the page reached, previewed with its read report and balance check, and imported; a
// scanned statement gets its own message; a long one can be stopped part-way. A QIF file, read
// whole as a PDF is, goes through the same dialog. Screenshots in test-artifacts/pdf-import/.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { artifactPath, invokeIn, openSettingsSection, openWithLedger } from './support.mjs';

/**
 * A PDF of A4 pages in Helvetica. Each page is a list of [x, y, text] (PDF units from the bottom
 * left), or the string 'picture' for a page that is only a grey image.
 */
function pdfFile(pages) {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    '<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Length 1 >>\nstream\n\x80\nendstream',
  ];
  const kids = [];
  for (const page of pages) {
    const content =
      page === 'picture'
        ? 'q 595 0 0 842 0 0 cm /Im1 Do Q'
        : page.map(([x, y, text]) => `BT /F1 9 Tf ${x} ${y} Td (${text.replace(/[()\\]/g, '\\$&')}) Tj ET`).join('\n');
    objects.push(`<< /Length ${content.length} >>\nstream\n${content}\nendstream`);
    objects.push(
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> /XObject << /Im1 4 0 R >> >> /Contents ${objects.length} 0 R >>`,
    );
    kids.push(`${objects.length} 0 R`);
  }
  objects[1] = `<< /Type /Pages /Kids [${kids.join(' ')}] /Count ${kids.length} >>`;
  let file = '%PDF-1.4\n';
  const offsets = objects.map((object, i) => {
    const at = file.length;
    file += `${i + 1} 0 obj\n${object}\nendobj\n`;
    return at;
  });
  const xref = file.length;
  file += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) file += `${String(at).padStart(10, '0')} 00000 n \n`;
  file += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(file, 'latin1');
}

/** A statement page: its header, then each row [date, description, debit, credit, balance]. */
function statementPage(rows, top = []) {
  const lines = [...top, [40, 700, 'Date'], [100, 700, 'Description'], [330, 700, 'Debit'], [400, 700, 'Credit'], [480, 700, 'Balance']];
  rows.forEach(([date, description, debit, credit, balance], i) => {
    const y = 684 - 16 * i;
    lines.push([40, y, date], [100, y, description], [480, y, balance]);
    if (debit) lines.push([330, y, debit]);
    if (credit) lines.push([400, y, credit]);
  });
  return lines;
}

const statement = pdfFile([
  statementPage(
    [
      ['02 Mar', 'CORNER BAKERY', '12.50', '', '987.50'],
      ['03 Mar', 'SALARY ACME', '', '2,000.00', '2,987.50'],
      ['04 Mar', 'HARDWARE STORE', '87.50', '', '2,900.00'],
    ],
    [
      [40, 800, 'Statement period 1 March 2025 to 31 March 2025'],
      [40, 760, 'Opening balance'],
      [480, 760, '1,000.00'],
    ],
  ).concat([
    [40, 600, 'Closing balance'],
    [480, 600, '2,900.00'],
  ]),
]);

const backup = JSON.stringify({
  accounts: [{ id: 'everyday', name: 'Everyday', short: 'EVD', type: 'bank' }],
  transactions: [],
});

async function openDialog(page) {
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Import' });
  await dialog.waitFor();
  return dialog;
}

async function choosePdf(page, name, buffer) {
  await page.locator('.modal input[type=file]').setInputFiles({ name, mimeType: 'application/octet-stream', buffer });
}

test('PDF statements through the import dialog', { timeout: 150000 }, async (t) => {
  const { page, violations } = await openWithLedger(t, backup);
  await openSettingsSection(page, 'Data');

  await t.test('a statement is read, previewed with its report and imported', async () => {
    const dialog = await openDialog(page);
    await choosePdf(page, 'march-statement.download', statement);
    await dialog.locator('.fresh-count').filter({ hasText: '3' }).waitFor();
    const box = await dialog.locator('.import-preview').textContent();
    assert.match(box, /Rows read 3/);
    assert.match(box, /In \$2,000\.00 Out \$100\.00/);
    assert.match(box, /Date range 02\/03\/2025 to 04\/03\/2025/);
    assert.equal(
      await dialog.locator('.balance-check').textContent(),
      'The rows read add up to the change between the opening balance (1,000.00) and the closing balance (2,900.00).',
    );
    assert.equal(await dialog.locator('.import-guessed').count(), 0);
    await page.screenshot({ path: artifactPath('pdf-import', 'preview.png') });
    await dialog.getByRole('button', { name: 'Import 3' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.locator('#oxbel-toast').filter({ hasText: 'Imported 3 transactions' }).waitFor();
    const recent = (await invokeIn(page, 'dashboard_view')).recent.map((r) => r.description).sort();
    assert.deepEqual(recent, ['CORNER BAKERY', 'HARDWARE STORE', 'SALARY ACME']);
  });

  await t.test('a scanned statement is refused with its own message', async () => {
    const dialog = await openDialog(page);
    await choosePdf(page, 'scan.pdf', pdfFile(['picture']));
    await dialog
      .locator('.import-message')
      .filter({ hasText: 'This PDF has no text in it, only pictures of the pages, so it was probably scanned.' })
      .waitFor();
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
  });

  await t.test('a long statement shows the page reached and can be stopped', async () => {
    const rows = Array.from({ length: 40 }, (_, i) => ['05 Mar', `SHOP ${i}`, '1.00', '', '100.00']);
    const long = pdfFile(Array.from({ length: 1500 }, () => statementPage(rows)));
    const dialog = await openDialog(page);
    await choosePdf(page, 'long.pdf', long);
    await dialog.locator('.import-reading-label').filter({ hasText: /^Reading page \d+ of 1500…$/ }).waitFor();
    assert.equal(await dialog.locator('.file-button').textContent(), 'Reading the statement…');
    await page.screenshot({ path: artifactPath('pdf-import', 'reading.png') });
    await dialog.getByRole('button', { name: 'Stop reading' }).click();
    await dialog.locator('.import-reading').waitFor({ state: 'detached' });
    assert.equal(await dialog.locator('.file-button').textContent(), 'Choose a file…');
    assert.equal(await dialog.locator('.import-preview').count(), 0);
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
  });

  await t.test('a QIF statement is read whole by its content and imported the same way', async () => {
    const qif = '!Type:Bank\nD05/03/2025\nT-9.90\nPNEWSAGENT\n^\nD31/02/2025\nT-1.00\nPNO SUCH DAY\n^\n';
    const dialog = await openDialog(page);
    await choosePdf(page, 'export.txt', Buffer.from(qif));
    await dialog.locator('.fresh-count').filter({ hasText: '1' }).waitFor();
    const box = await dialog.locator('.import-preview').textContent();
    assert.match(box, /Rows read 1/);
    assert.match(box, /Unreadable rows 1/);
    assert.equal(await dialog.locator('.import-columns').count(), 0, 'a statement read whole has no columns to map');
    await dialog.getByRole('button', { name: 'Import 1' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.locator('#oxbel-toast').filter({ hasText: 'Imported 1 transaction' }).waitFor();
  });

  assert.deepEqual(violations, []);
});
