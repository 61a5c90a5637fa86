import assert from "node:assert/strict";
import { test } from "node:test";

import { withDocument } from "./dom.mjs";
import { load } from "./load.mjs";

withDocument();
const { S, drawWith, paneCalls, growShortList, firstDrawingShown } = await load(
  "frame/state",
  "frame/redraw",
  "pages/calls",
  "widgets/long_list",
);

const HOUR_MS = 3_600_000;
const call = (i) => ({
  id: `c${i}`,
  num: `+1415555${1000 + i}`,
  name: null,
  type: 1,
  missed: false,
  ts: i * HOUR_MS,
});
const pane = document.createElement("main");
document.body.append(pane);
drawWith(() => paneCalls(pane));

// The document has no layout: the cut is put where the test wants it.
function cutAt(top) {
  document.getElementById("more").getBoundingClientRect = () => ({ top, bottom: top + 1 });
}
const rows = () => pane.querySelectorAll(".row").length;

test("a long list that ends inside the window grows until it reaches beyond it, or is whole", () => {
  Object.assign(S, {
    link: { paired: true },
    tab: "calls",
    calls: Array.from({ length: 50 }, (_, i) => call(i)),
  });
  paneCalls(pane);
  // The window's first drawing holds what its screen can show, and nothing grows it before it is shown.
  assert.equal(rows(), Math.ceil(window.innerHeight / 66));
  cutAt(400);
  growShortList();
  assert.equal(rows(), Math.ceil(window.innerHeight / 66));
  firstDrawingShown();
  assert.equal(rows(), 24);

  cutAt(5000);
  growShortList();
  assert.equal(rows(), 24, "a list that reaches beyond the window grew");

  cutAt(400);
  growShortList();
  assert.equal(rows(), 36);
  cutAt(400);
  growShortList();
  assert.equal(rows(), 50);
  assert.equal(document.getElementById("more"), null);
  growShortList();
});
