import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { readFileSync } from "node:fs";

import { EN, eventually, paired, story } from "../support/index.mjs";

/** Equal content, without printing a file's bytes on failure. */
function assertSameContent(path, expected, what) {
  assert(readFileSync(path).equals(readFileSync(expected)), `${what} differs from what was sent`);
}

/** Chooses a file in the program's file dialog as a user does: types its path, and presses Enter. */
async function chooseInDialog(desktop, path) {
  const dialog = await desktop.window("^Open$");
  const focused = async () => (await desktop.run("xdotool", "getwindowfocus")).trim();
  await eventually("the dialog to take the keyboard", async () => (await focused()) === dialog);
  await desktop.run("xdotool", "type", path);
  await desktop.run("xdotool", "key", "Return");
  await eventually("the dialog to close", async () => !(await desktop.windows("^Open$")).includes(dialog));
}

story(
  "an offer is accepted and a chosen file is sent, both arriving whole, or the phone says why not",
  async (scope) => {
    const { desktop, page, phone } = await paired(scope);
    await page.openTab("files");

    await phone.order("offer", {
      files: [
        { name: "Holiday 🏖.zip", size: 20_000_000 },
        { name: "empty.txt", size: 0 },
      ],
    });
    const { files: offered } = await phone.report("offered");
    await page.see(".fcard", "2 files · 20.0 MB");
    await page.click("#fyes");
    await page.see(".fcard.ok", "2 files received.");
    for (const { name, path } of offered) {
      assertSameContent(desktop.path("Downloads/Quilm", name), path, name);
    }
    await page.click("#fok");

    const chosen = desktop.write("Report Q3.pdf", randomBytes(9_000_000));
    await page.click("#fchoose");
    await chooseInDialog(desktop, chosen);
    const arrived = await phone.report("file_received");
    assert.deepEqual([arrived.name, arrived.mime], ["Report Q3.pdf", "application/pdf"]);
    assertSameContent(arrived.path, chosen, "the chosen file");
    await page.see(".fcard.ok", "1 files sent to your phone.");
    await page.click("#fok");

    await phone.order("file_where", { set: { err: "space" } });
    await page.click("#fchoose");
    await chooseInDialog(desktop, chosen);
    await page.see(".fcard.bad", EN.w_f_e_space);
    await page.click("#fok");
    await page.see("#fchoose");
  },
);
