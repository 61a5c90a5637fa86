import assert from "node:assert/strict";
import { test } from "node:test";

import { withDocument } from "./dom.mjs";
import { load } from "./load.mjs";

withDocument();
const { S, drawWith, paneMessages, refreshThread, wireComposer, statusText, T } = await load(
  "frame/state",
  "frame/redraw",
  "frame/navigation",
  "pages/messages",
  "pages/composer",
  "pages/chat",
  "lib/i18n",
);

const ADA = "+14155550100";
const ROW_PX = 100;
const SHOWN_PX = 300;

let thread = [];
window.quilmShell = {
  invoke: (name, args) => Promise.resolve(name === "view" && args.what === "thread" ? thread : null),
  listen() {},
};

const text = (i) => ({
  id: `t${i}`,
  body: `text ${i}`,
  date: Date.UTC(2026, 0, 1, 12, i),
  incoming: true,
  status: "received",
  delivered: null,
  otp: null,
});
const texts = (n) => Array.from({ length: n }, (_, i) => text(i));

const pane = document.createElement("main");
document.body.append(pane);
let opened = true;
drawWith(() => {
  paneMessages(pane, opened);
  opened = false;
});
wireComposer();

// The document has no layout, so the list is given one: each text a row.
function list() {
  const msgs = document.getElementById("msgs");
  Object.defineProperty(msgs, "scrollHeight", {
    get: () => msgs.children.length * ROW_PX,
    configurable: true,
  });
  Object.defineProperty(msgs, "clientHeight", { value: SHOWN_PX, configurable: true });
  return msgs;
}

async function arrives(n) {
  thread = texts(n);
  await refreshThread();
  return list();
}

test("an arriving text moves the conversation only for a reader at its end or one who just wrote", async () => {
  thread = texts(10);
  Object.assign(S, { link: { paired: true }, tab: "messages", peer: ADA, thread, stickMsgs: true });
  paneMessages(pane, true);
  let msgs = list();
  opened = false;

  msgs.scrollTop = ROW_PX;
  msgs = await arrives(11);
  assert.equal(msgs.scrollTop, ROW_PX, "a reader further up was pulled down");

  msgs.scrollTop = msgs.scrollHeight - SHOWN_PX;
  msgs = await arrives(12);
  assert.equal(msgs.scrollTop, msgs.scrollHeight, "a reader at the end does not see the new text");

  msgs.scrollTop = 0;
  document.getElementById("body").value = "On my way";
  document.getElementById("compose").dispatchEvent(new Event("submit", { bubbles: true, cancelable: true }));
  msgs = list();
  assert.equal(msgs.scrollTop, msgs.scrollHeight, "a text sent from further up is out of sight");
});

test("a sent text's line says how far it got, a failure first", () => {
  for (const [status, delivered, key] of [
    ["sending", true, "sending"],
    ["failed", true, "not_sent"],
    ["sent", true, "delivered"],
    ["sent", false, "not_delivered"],
    ["sent", null, "sent"],
  ]) {
    assert.equal(
      statusText({ ...text(0), incoming: false, status, delivered }),
      T(key),
      `${status} ${delivered}`,
    );
  }
});

test("a conversation deleted on another device closes, unless a draft holds it open", async () => {
  for (const { tab, draft, open } of [
    { tab: "messages", draft: "", open: false },
    { tab: "messages", draft: "On my way", open: true },
    { tab: "calls", draft: "", open: false },
  ]) {
    Object.assign(S, { tab, peer: ADA, thread: texts(3), anim: null });
    S.draft.set("14155550100", draft);
    thread = [];
    await refreshThread();
    assert.equal(S.peer !== null, open, `on ${tab} with the draft "${draft}"`);
    assert.equal(S.tab, tab);
  }
});

test("a conversation shows its days, codes, states and the buttons that fit each text", () => {
  const day = (d, h) => Date.UTC(2026, 0, d, h);
  S.thread = [
    { ...text(1), date: day(1, 9), otp: "482913" },
    { ...text(2), date: day(1, 10), incoming: false, status: "sending" },
    { ...text(3), date: day(2, 9), incoming: false, status: "failed", delivered: true },
  ];
  Object.assign(S, { tab: "messages", peer: ADA, threads: [] });
  paneMessages(pane, true);
  assert.equal(pane.querySelectorAll(".daychip").length, 2);
  const texts = [...pane.querySelectorAll(".msg")].map((msg) => ({
    look: [...msg.classList].filter((name) => name !== "msg").join(" "),
    code: msg.querySelector("[data-otp]")?.dataset.otp ?? null,
    retry: msg.querySelector("[data-retry]") !== null,
    remove: msg.querySelector(".delmsg") !== null,
  }));
  assert.deepEqual(texts, [
    { look: "in", code: "482913", retry: false, remove: true },
    { look: "out", code: null, retry: false, remove: false },
    { look: "out fail", code: null, retry: true, remove: true },
  ]);
  assert.ok(pane.querySelector("#delconv") && pane.querySelector("#body"));

  for (const [peer, threads, composer, remove] of [
    ["Bank24", [{ peer: "Bank24", key: "Bank24", name: null, unread: 0, can_reply: false }], false, true],
    ["+14155550188", [], true, false],
  ]) {
    Object.assign(S, { peer, threads, thread: peer === "Bank24" ? S.thread : [] });
    paneMessages(pane, true);
    assert.equal(pane.querySelector("#body") !== null, composer, peer);
    assert.equal(pane.querySelector(".composer.off") !== null, !composer, peer);
    assert.equal(pane.querySelector("#emojipanel") !== null, composer, peer);
    assert.equal(pane.querySelector("#delconv") !== null, remove, peer);
  }
});
