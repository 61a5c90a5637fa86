import assert from "node:assert/strict";
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { EN, eventually, paired, story } from "../support/index.mjs";

const PAGE = 90;
const PHOTOS = 200;
const THUMB_WIDTH = 240;

const cellCount = (page) => page.raw.$$eval("#plist .pcell", (cells) => cells.length);

/** Scrolls the list with the mouse wheel until it shows so many photos. */
async function scrollUntil(page, count) {
  await page.hover("#plist .pcell");
  await eventually(`${count} photos`, async () => {
    await page.raw.mouse.wheel({ deltaY: 4000 });
    return (await cellCount(page)) === count;
  });
}

async function shiftClick(page, selector) {
  await page.raw.keyboard.down("Shift");
  await page.click(selector);
  await page.raw.keyboard.up("Shift");
}

story("the phone's photos come page by page as the list scrolls, small, and are saved", async (scope) => {
  const { desktop, page, phone } = await paired(scope);
  await phone.order("library", { photos: PHOTOS, videos: 2 });
  const { folder } = await phone.report("library");
  const failed = [];
  page.raw.on("requestfailed", (request) => failed.push(`${request.url()}: ${request.failure()?.errorText}`));
  scope.onFailure(() => `requests that failed:\n    ${failed.join("\n    ")}`);
  await page.openTab("files");
  await page.click("#phopen");

  await page.view("browse", { lists: { photo: { n: PAGE, more: true } } });
  await page.until((count) => document.querySelectorAll("#plist .pcell").length === count, PAGE);
  assert.equal(await cellCount(page), PAGE, "more were asked for before the list was scrolled");
  // What comes is the phone's small picture, not the photo itself.
  await page.picturesLoaded();
  await page.until((width) => {
    const picture = document.querySelector("#plist .pcell img");
    return picture.classList.contains("in") && picture.naturalWidth === width;
  }, THUMB_WIDTH);
  await page.see("#pnote", EN.w_b_hint);

  await scrollUntil(page, PHOTOS);
  await page.view("browse", { lists: { photo: { n: PHOTOS, more: false, loading: false } } });

  await page.click("#plist [data-i='0']");
  await shiftClick(page, "#plist [data-i='3']");
  await page.click("#plist [data-i='150']");
  await page.click("#plist [data-i='2']");
  const picked = await page.raw.$$eval("#plist [aria-pressed=true]", (cells) =>
    cells.map((one) => one.ariaLabel),
  );
  assert.deepEqual(picked, ["IMG_0001.jpg", "IMG_0002.jpg", "IMG_0004.jpg", "IMG_0151.jpg"]);
  await page.click("#psave", "Save 4 ·");
  await page.see("#pbar .fcard.ok", "4 files received.");
  for (const name of picked) {
    const saved = readFileSync(desktop.path("Downloads/Quilm", name));
    assert(saved.equals(readFileSync(join(folder, name))), `${name} differs from the phone's`);
  }
  await page.click("#fok");

  // Where the folder for received files should be, there is a file.
  rmSync(desktop.path("Downloads/Quilm"), { recursive: true });
  writeFileSync(desktop.path("Downloads/Quilm"), "");
  await page.click("[data-kind=video]");
  await page.click("#plist [data-i='1']");
  await page.click("#psave", "Save 1 ·");
  await page.see("#pbar .fcard.bad", EN.w_b_e_write);
});
