import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

import { paired, ROOT, story } from "../support/index.mjs";

const XDND_DROP = join(ROOT, "tests/e2e/support/xdnd_drop.py");

/** Drags from another program over the window; gives that program and whether the window takes the drag. */
async function dragOver(desktop, ...args) {
  const window = await desktop.window("^Quilm$");
  const source = desktop.launch("xdnd_drop", [XDND_DROP, ...args.slice(0, -1), window, ...args.at(-1)]);
  return { source, taken: (await source.printed(/^(over|refused)$/)) === "over" };
}

const marked = (page, on) =>
  page.until((on) => document.documentElement.classList.contains("dragging") === on, on);

story(
  "files dropped on the window reach the phone whole; a drag that leaves or hangs sends nothing",
  async (scope) => {
    const { desktop, page, phone } = await paired(scope);
    await page.openTab("files");
    const photo = desktop.write("Holiday.JPG", randomBytes(3_000_000));
    const notes = desktop.write("notes", "Pack the tent.\n");
    const folder = desktop.path("Album");
    mkdirSync(folder);

    // A source that never hands over what it drags is refused, and the program lives on.
    const hung = await dragOver(desktop, "--mute", [photo]);
    assert.equal(hung.taken, false, "a drag of files that never came was taken");
    hung.source.writeLine("leave");
    assert.equal(await hung.source.ended(), 0);

    const away = await dragOver(desktop, [photo]);
    assert(away.taken, "the window refused the files");
    await marked(page, true);
    away.source.writeLine("leave");
    await marked(page, false);
    assert.equal(await away.source.ended(), 0);

    // A folder is no file to send: it is left out, and the files after it still go.
    const drop = await dragOver(desktop, [folder, photo, notes]);
    await marked(page, true);
    drop.source.writeLine("drop");
    await drop.source.printed("finished");
    await marked(page, false);
    await page.see(".fcard.ok", "2 files sent to your phone.");
    // They come on connections of their own, the small one first.
    const arrived = [await phone.report("file_received"), await phone.report("file_received")];
    arrived.sort((one, other) => one.name.localeCompare(other.name));
    assert.deepEqual(
      arrived.map(({ name, mime }) => [name, mime]),
      [
        ["Holiday.JPG", "image/jpeg"],
        ["notes", "application/octet-stream"],
      ],
    );
    for (const [file, dropped] of [
      [arrived[0], photo],
      [arrived[1], notes],
    ]) {
      assert(
        readFileSync(file.path).equals(readFileSync(dropped)),
        `${file.name} differs from what was dropped`,
      );
    }
    assert.equal(phone.reports.filter((report) => report.ev === "file_received").length, 2);
  },
);
