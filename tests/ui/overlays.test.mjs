import assert from "node:assert/strict";
import { beforeEach, test } from "node:test";

import { withDocument, withShell } from "./dom.mjs";
import { load } from "./load.mjs";

withDocument();
const { S, Directory, askRecipient, confirmDanger, renderCall, wireCallScreen, T } = await load(
  "frame/state",
  "lib/directory",
  "overlays/questions",
  "overlays/call_screen",
  "lib/i18n",
);

let sent;
withShell({ sent: (cmd) => sent.push(cmd) });
wireCallScreen();

const settle = (ms = 0) => new Promise((resolve) => setTimeout(resolve, ms));
const press = (key) =>
  document.activeElement.dispatchEvent(
    new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }),
  );
// The sheet that is still fading out is no longer asked.
function typeInSheet(text) {
  const input = document.querySelector("#sheet:not(.out) #sheetin");
  input.value = text;
  input.dispatchEvent(new Event("input", { bubbles: true }));
}

beforeEach(() => {
  document.body.innerHTML = `<div id="app"></div><div id="call" hidden></div><div id="adbqr" hidden></div>`;
  sent = [];
});

test("the recipient sheet suggests four numbers, and answers the one picked or the text typed", async () => {
  const contact = (id, n, ...numbers) => ({ id, n, ph: null, p: numbers.map((number) => [number, ""]) });
  S.contacts = new Directory([
    contact("1", "Ada", "+1 415 555 0112", "+1 415 555 0100"),
    contact("2", "Room 12", "+1 415 555 0199"),
    contact("3", "Bruno", "0112 496 0000"),
    contact("4", "Chen", "+44 20 1234 5678"),
    contact("5", "Dana", "+1 212 555 0100"),
  ]);
  const asked = askRecipient();
  assert.equal(document.activeElement.id, "sheetin");
  typeInSheet(" 12 ");
  const offered = [...document.querySelectorAll("#sugg button")].map((button) => button.dataset.number);
  assert.deepEqual(offered, ["+1 415 555 0112", "+1 415 555 0199", "0112 496 0000", "+44 20 1234 5678"]);
  document.querySelectorAll("#sugg button")[2].focus();
  press("Enter");
  assert.equal(await asked, "0112 496 0000");

  const typed = askRecipient();
  typeInSheet("  Bank24 ");
  press("Enter");
  assert.equal(await typed, "Bank24");

  const blank = askRecipient();
  typeInSheet("   ");
  press("Enter");
  assert.equal(await blank, null, "an empty answer is not a cancel");
});

test("a question is cancelled by Escape or a click beside it, and leaves 180 ms later", async () => {
  const question = { title: "Forget?", text: "Gone for good.", ok: "Forget" };
  const escaped = confirmDanger(question);
  assert.ok(document.activeElement.matches("[data-ok].danger"), "OK of a danger question has no focus");
  assert.ok(document.getElementById("app").hasAttribute("inert"));
  press("Escape");
  assert.equal(await escaped, false);
  assert.ok(document.getElementById("sheet"), "the sheet left without fading");
  await settle(200);
  assert.equal(document.getElementById("sheet"), null);
  assert.ok(!document.getElementById("app").hasAttribute("inert"));

  const beside = confirmDanger(question);
  document.querySelector("#sheet .bg").click();
  assert.equal(await beside, false);
  const confirmed = confirmDanger(question);
  press("Enter");
  assert.equal(await confirmed, true);
});

test("the call screen offers what fits the call's state", (t) => {
  const now = Date.now();
  t.mock.method(Date, "now", () => now);
  const call = (change) => ({
    number: "+14155550100",
    name: null,
    outgoing: true,
    answered_at: null,
    far_ringing: false,
    muted: false,
    ask: false,
    err: null,
    no_audio: null,
    away: false,
    ...change,
  });
  const screen = () => document.getElementById("call");
  const controls = () => [...screen().querySelectorAll("button[id]")].map((button) => button.id);
  const warnings = () => [...screen().querySelectorAll(".warn")].map((warning) => warning.textContent);
  S.link = { path: { ble: true } };

  for (const [change, state, shown, warned = []] of [
    [{ state: "ringing", outgoing: false }, "call_in", ["decline", "accept"]],
    [{ state: "dialing", far_ringing: true }, "ringing_progress", ["mute", "kp", "hang"]],
    [
      { state: "active", away: true, no_audio: "off" },
      "status_connecting",
      ["mute", "kp", "hang"],
      ["audio_unavailable"],
    ],
    [{ state: "ended", err: "no SIM available for calls" }, "call_ended", [], ["fail_no_sim"]],
    [{ state: "ended", err: "the moon" }, "call_ended", [], ["fail_other"]],
    [{ state: "ended", ask: true }, "call_ended", ["hyes", "hno"]],
  ]) {
    const where = JSON.stringify(change);
    S.call = call(change);
    renderCall();
    assert.equal(screen().hidden, false, where);
    assert.equal(screen().querySelector(".state").textContent, T(state), where);
    assert.deepEqual(controls(), shown, where);
    assert.deepEqual(warnings(), warned.map(T), where);
    assert.equal(
      screen().querySelector(".pathchip") !== null,
      ["dialing", "active"].includes(change.state),
      where,
    );
  }

  S.call = call({ state: "active", muted: true, answered_at: now - 65_000 });
  renderCall();
  assert.equal(screen().querySelector(".state").textContent, "01:05");
  const mute = screen().querySelector("#mute");
  assert.ok(mute.classList.contains("on") && mute.textContent.includes(T("w_mute_on")));
  mute.click();
  screen().querySelector("#kp").click();
  assert.ok(screen().querySelector(".callbox").classList.contains("compact"));
  const tones = [...screen().querySelectorAll(".mini button")];
  assert.deepEqual(
    tones.map((button) => button.textContent),
    ["1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"],
  );
  tones[10].click();
  assert.deepEqual(sent, [
    { cmd: "mute", on: false },
    { cmd: "dtmf", d: "0" },
  ]);

  S.call = null;
  renderCall();
  assert.equal(screen().hidden, true);
  assert.equal(screen().children.length, 0);
});
