import assert from "node:assert/strict";
import { beforeEach, test } from "node:test";

import { withDocument, withShell } from "./dom.mjs";
import { load } from "./load.mjs";

withDocument();
const { S, drawWith, render, paneFiles, phoneSay, wireFiles, wirePhoneBrowser } = await load(
  "frame/state",
  "frame/redraw",
  "pages/files",
  "pages/phone_browser",
);

/** What the page asked of the runtime: commands, and the `browse_items` requests that wait for an answer. */
let commands;
let asked;
withShell({
  sent: (cmd) => commands.push(cmd),
  answer: (name, args) =>
    name === "view" && args.what === "browse_items"
      ? new Promise((resolve) => asked.push({ arg: args.arg, answer: resolve }))
      : null,
});

const list = (n, gen = 1) => ({
  n,
  gen,
  more: false,
  partial: false,
  loading: false,
  loaded: true,
  closed: false,
  err: null,
});
const items = (kind, from, to) =>
  Array.from({ length: to - from }, (_, i) => ({
    id: `${kind[0]}:${from + i}`,
    n: `${kind} ${from + i}`,
    s: 1000,
    d: null,
  }));
const settle = () => new Promise((resolve) => setTimeout(resolve));

/** Answers the oldest waiting request. */
async function answer({ gen = 1, from, items: given }) {
  const { answer: resolve } = asked.shift();
  resolve({ gen, from, items: given });
  await settle();
}

let pane;
const cells = () => [...pane.querySelectorAll("#plist [data-i]")];
const pickedCells = () =>
  cells()
    .filter((cell) => cell.getAttribute("aria-pressed") === "true")
    .map((cell) => Number(cell.dataset.i));
const click = (selector, shiftKey = false) =>
  pane.querySelector(selector).dispatchEvent(new MouseEvent("click", { bubbles: true, shiftKey }));

drawWith(() => {
  phoneSay();
  paneFiles(pane);
});
wireFiles();
wirePhoneBrowser();

beforeEach(() => {
  commands = [];
  asked = [];
  Object.assign(S, {
    link: { paired: true, serving: true },
    tab: "files",
    phoneOpen: true,
    phoneSaid: false,
    phoneKind: "photo",
    files: { stage: "idle", names: [], saved: [], offer: null, can_send: true, busy: false },
  });
  S.picked.clear();
  pane?.remove();
  pane = document.body.appendChild(document.createElement("main"));
});

async function showPhotos(n) {
  S.browse = { ready: true, up: true, call: false, lists: { photo: list(n), video: list(3), file: list(0) } };
  render();
  assert.deepEqual(
    asked.map((request) => request.arg),
    ["photo:0"],
  );
  await answer({ from: 0, items: items("photo", 0, n) });
  assert.equal(cells().length, n);
}

test("picks a range with Shift from the last click, never unpicking, and saves in the order picked", async () => {
  await showPhotos(12);
  click("[data-i='6']", true);
  assert.deepEqual(pickedCells(), [6], "a Shift-click before any other picks only itself");
  click("[data-i='9']", true);
  click("[data-i='8']");
  click("[data-i='2']", true);
  assert.deepEqual(pickedCells(), [2, 3, 4, 5, 6, 7, 8, 9]);
  click("[data-i='3']");
  assert.deepEqual(pickedCells(), [2, 4, 5, 6, 7, 8, 9]);
  assert.match(pane.querySelector("#psave").textContent, /Save 7 · 7 KB/);

  click("#psave");
  assert.deepEqual(commands.at(-1), {
    cmd: "browse_get",
    ids: ["p:6", "p:7", "p:9", "p:2", "p:4", "p:5", "p:8"],
  });
  assert.deepEqual(pickedCells(), []);
  assert.equal(pane.querySelector("#psave"), null);
});

test("stops picking at 500 items without a word", async () => {
  await showPhotos(600);
  click("[data-i='10']");
  click("[data-i='599']", true);
  assert.equal(pickedCells().length, 500);
  assert.deepEqual(pickedCells().slice(-2), [508, 509]);
  click("[data-i='0']");
  assert.equal(pickedCells()[0], 10, "a 501st item was picked");
  click("#psave");
  assert.equal(commands.at(-1).ids.length, 500);
});

test("draws nothing of an answer that comes for a list no longer shown", async () => {
  S.browse = { ready: true, up: true, call: false, lists: { photo: list(5), video: list(3), file: list(0) } };
  render();
  click("[data-kind=video]");
  assert.deepEqual(commands.slice(-1), [{ cmd: "browse_show", kind: "video" }]);
  assert.deepEqual(
    asked.map((request) => request.arg),
    ["photo:0", "video:0"],
  );
  await answer({ from: 0, items: items("photo", 0, 5) });
  assert.deepEqual(cells(), [], "the photos were drawn among the videos");
  await answer({ from: 0, items: items("video", 0, 3) });
  assert.deepEqual(
    cells().map((cell) => cell.getAttribute("aria-label")),
    ["video 0", "video 1", "video 2"],
  );

  // The phone starts the photo list again, and the page learns of that only after its next page came.
  click("[data-kind=photo]");
  await answer({ from: 0, items: items("photo", 0, 5) });
  S.browse.lists.photo = list(7);
  render();
  assert.deepEqual(
    asked.map((request) => request.arg),
    ["photo:5"],
  );
  await answer({ gen: 2, from: 5, items: items("photo", 15, 17) });
  assert.equal(cells().length, 5, "a page of the new generation was added to the old");
  S.browse.lists.photo = list(7, 2);
  render();
  assert.deepEqual(cells(), []);
  await answer({ gen: 2, from: 0, items: items("photo", 10, 17) });
  assert.equal(cells()[0].getAttribute("aria-label"), "photo 10");
});

test("the bar shows a transfer's card without its names, over a list of the phone's own", () => {
  S.browse = { ready: true, up: true, call: false, lists: { photo: list(0), video: list(0), file: list(0) } };
  const names = Array.from({ length: 6 }, (_, i) => ({ n: `photo ${i}.jpg`, s: 1500 }));
  for (const stage of ["moving", "paused", "done"]) {
    Object.assign(S.files, { stage, names, count: 6, done: 1, percent: 20, busy: stage !== "done" });
    render();
    assert.ok(pane.querySelector("#pbar .fcard"), `${stage}: the bar holds no card`);
    assert.deepEqual(
      [...pane.querySelectorAll("#pbar .fname")].map((row) => row.textContent.trim()),
      [],
      `${stage}: the names cover the list`,
    );
  }
});
