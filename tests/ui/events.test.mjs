import assert from "node:assert/strict";
import { beforeEach, test } from "node:test";

import { withDocument, withShell } from "./dom.mjs";
import { load } from "./load.mjs";

withDocument();
const { S, drawWith, onUiEvent, markSeen, T } = await load(
  "frame/state",
  "frame/redraw",
  "frame/events",
  "frame/seen",
  "lib/i18n",
);

const ADA = "+14155550100";

let sent;
let draws;
withShell({
  sent: (cmd) => sent.push(cmd),
  answer: (name, args) => (name === "view" && args.what === "thread" ? [] : null),
});
drawWith(() => {
  ++draws;
  markSeen();
});
const settle = () => new Promise((resolve) => setTimeout(resolve));
const toasts = () => [...document.querySelectorAll(".toast")].map((toast) => toast.textContent);

beforeEach(() => {
  document.body.innerHTML = `<div id="app"></div><div id="call" hidden></div><div id="toasts"></div>`;
  Object.assign(S, {
    link: { paired: true },
    call: null,
    tab: "messages",
    peer: null,
    callSel: null,
    phoneOpen: false,
    missedOnly: false,
    missed: 0,
    focused: false,
    q: {},
  });
  [sent, draws] = [[], 0];
});

test("a toast or the tray opens the page it names", async () => {
  Object.assign(S, { missed: 2, calls: [{ id: "7" }], callSel: "123" });
  onUiEvent({ ev: "goto", tab: "calls", missed: true });
  assert.deepEqual([S.tab, S.callSel, S.missedOnly, draws], ["calls", null, true, 1]);
  assert.deepEqual(sent, [{ cmd: "calls_seen" }], "the missed calls in front of the user were not seen");

  onUiEvent({ ev: "goto", tab: "phone_files" });
  assert.deepEqual([S.tab, S.phoneOpen], ["files", true]);
  draws = 0;
  onUiEvent({ ev: "goto", tab: "phone_files" });
  assert.equal(draws, 0, "the phone browser was pushed again over itself");

  sent = [];
  onUiEvent({ ev: "goto", peer: ADA });
  await settle();
  assert.deepEqual([S.tab, S.peer], ["messages", ADA]);
  assert.deepEqual(sent, [{ cmd: "read", peer: ADA }]);
});

test("the shell's events change the state they name", () => {
  S.callKeypad = true;
  onUiEvent({ ev: "changed", what: "call", data: null });
  assert.equal(S.callKeypad, false, "the call's keypad stays open for the next call");

  onUiEvent({ ev: "bluetooth", ok: false, why: "" });
  assert.equal(S.btBad, "off");
  onUiEvent({ ev: "bluetooth", ok: true });
  assert.equal(S.btBad, "");

  onUiEvent({ ev: "drag", on: true });
  assert.ok(document.documentElement.classList.contains("dragging"));
  onUiEvent({ ev: "drag", on: false });
  assert.ok(!document.documentElement.classList.contains("dragging"));

  onUiEvent({ ev: "audio", ok: false, what: "mic" });
  onUiEvent({ ev: "audio", ok: true, what: "speaker" });
  onUiEvent({ ev: "notify", kind: "call", title: "Ada", body: "" });
  onUiEvent({ ev: "notify", kind: "fileoffer", title: "", body: "" });
  onUiEvent({ ev: "notify", kind: "sms", title: "Ada", body: "On my way" });
  assert.deepEqual(toasts(), [T("w_mic_blocked"), `${T("call_in")}: Ada`, "Ada: On my way"]);

  draws = 0;
  onUiEvent({ ev: "texts_seen", ids: ["1"] });
  onUiEvent({ ev: "prefs_sync" });
  assert.equal(draws, 0);
});
