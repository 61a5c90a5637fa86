import assert from "node:assert/strict";
import { beforeEach, test } from "node:test";

import { withDocument, withShell } from "./dom.mjs";
import { load } from "./load.mjs";

withDocument();
const { S, drawWith, wireKeyboard, coverLayers } = await load(
  "frame/state",
  "frame/redraw",
  "frame/keyboard",
  "frame/layers",
);

let commands;
withShell({ sent: (cmd) => commands.push(cmd.cmd) });
drawWith(() => {});
wireKeyboard();

const ADA = "+14155550100";
const call = (state) => ({ state, number: ADA, name: null, outgoing: false, answered_at: null });

/** Presses a key on what has the focus, and tells whether the window took it for itself. */
function press(key, { ctrl = false, alt = false } = {}) {
  const event = new KeyboardEvent("keydown", {
    key,
    ctrlKey: ctrl,
    altKey: alt,
    bubbles: true,
    cancelable: true,
  });
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event.defaultPrevented;
}

beforeEach(() => {
  commands = [];
  document.body.innerHTML = `
    <div id="app"><textarea id="body"></textarea><button id="decline"></button></div>
    <div id="call" hidden></div><div id="adbqr" hidden></div>`;
  coverLayers();
  Object.assign(S, { link: { paired: true }, call: null, adbqr: null, tab: "messages", peer: ADA });
});

test("keys on the call screen and the QR code send their commands, and no other shortcut works", () => {
  const cases = [
    {
      name: "Escape closes the QR code, not the ringing call",
      qr: true,
      call: "ringing",
      key: "Escape",
      sent: ["adb_qr_close"],
    },
    { name: "Enter answers a ringing call", call: "ringing", key: "Enter", sent: ["answer"] },
    {
      name: "Enter on a focused button is the button's",
      call: "ringing",
      key: "Enter",
      focus: "#decline",
      sent: [],
    },
    { name: "Escape hangs up a live call", call: "active", key: "Escape", sent: ["hangup"] },
    { name: "Escape on an ended call does nothing", call: "ended", key: "Escape", sent: [] },
    {
      name: "a tab's shortcut does nothing in a call",
      call: "active",
      key: "2",
      ctrl: true,
      sent: [],
      tab: "messages",
    },
  ];
  for (const { name, qr, call: state, key, ctrl, focus, sent, tab } of cases) {
    commands = [];
    Object.assign(S, { tab: "messages", adbqr: qr ? { rows: ["1"] } : null, call: call(state) });
    document.activeElement?.blur();
    if (focus) {
      document.querySelector(focus).focus();
    }
    press(key, { ctrl });
    assert.deepEqual(commands, sent, name);
    if (tab) {
      assert.equal(S.tab, tab, name);
    }
  }
});

test("Ctrl with a digit switches to the first five tabs, only on the tabs", () => {
  const cases = [
    { key: "2", tab: "contacts", taken: true },
    { key: "5", tab: "files", taken: true },
    { key: "6", tab: "messages", taken: false },
  ];
  for (const { key, tab, taken } of cases) {
    S.tab = "messages";
    assert.equal(press(key, { ctrl: true }), taken, `Ctrl+${key}`);
    assert.equal(S.tab, tab, `Ctrl+${key}`);
  }
  S.link = { paired: false };
  assert.equal(press("2", { ctrl: true }), false);
  assert.equal(S.tab, "messages", "Ctrl+2 on the pairing screen");
});

test("Escape and Alt+Left go back, but not from a draft or from under a sheet", () => {
  const body = document.getElementById("body");
  body.focus();
  body.value = "On my";
  assert.equal(press("Escape"), false);
  assert.equal(S.peer, ADA, "Escape left a draft");

  body.value = "";
  assert.equal(press("Escape"), true);
  assert.equal(S.peer, null);
  assert.equal(press("ArrowLeft", { alt: true }), false, "Alt+Left with no page to leave is the webview's");

  S.peer = ADA;
  const sheet = Object.assign(document.createElement("div"), { id: "sheet" });
  document.body.append(sheet);
  coverLayers();
  for (const [key, modifiers] of [["Escape"], ["ArrowLeft", { alt: true }], ["2", { ctrl: true }]]) {
    assert.equal(press(key, modifiers), false, key);
  }
  assert.deepEqual([S.peer, S.tab], [ADA, "messages"], "a key changed the page under the sheet");
  sheet.remove();
  coverLayers();
  assert.equal(press("ArrowLeft", { alt: true }), true);
  assert.equal(S.peer, null);
});
