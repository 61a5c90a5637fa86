import assert from "node:assert/strict";
import { beforeEach, test } from "node:test";

import { withDocument, withShell } from "./dom.mjs";
import { load } from "./load.mjs";

withDocument();
const { S, drawWith, renderOnboarding, wireOnboarding, T } = await load(
  "frame/state",
  "frame/redraw",
  "pages/onboarding",
  "lib/i18n",
);

// What the engine's code check says of a typed text, as far as these tests type.
const STATES = { "ABCD-23": "short", "ABCD-234O": "char", "ABCD-2345": "ok", "abcd 2345": "ok", "": "empty" };

let sent;
let held = null;
withShell({
  sent: (cmd) => sent.push(cmd),
  answer(name, args) {
    if (name !== "view" || args.what !== "code_check") {
      return null;
    }
    const answer = { state: STATES[args.arg] ?? "long" };
    return held ? new Promise((resolve) => held.push(() => resolve(answer))) : answer;
  },
});

const app = document.createElement("div");
document.body.append(app);
drawWith(() => renderOnboarding(app, S.link));
wireOnboarding();

const settle = () => new Promise((resolve) => setTimeout(resolve));
const link = (change = {}) => ({
  paired: false,
  pairing: false,
  peer_full: null,
  pair_error: null,
  lan_diag: null,
  ...change,
});
const note = () => {
  const element = document.getElementById("code-note");
  return element.hidden ? "" : element.textContent.trim();
};
async function type(text) {
  const field = document.getElementById("code");
  field.value = text;
  field.dispatchEvent(new Event("input", { bubbles: true }));
  await settle();
}
async function connect() {
  document.getElementById("codeform").dispatchEvent(new Event("submit", { bubbles: true, cancelable: true }));
  await settle();
}

beforeEach(() => {
  Object.assign(S, { link: link(), code: "", codeBad: null, btBad: "" });
  sent = [];
  held = null;
  renderOnboarding(app, S.link);
});

test("a code is told wrong as it is typed, told short only on Connect, and sent only when it can be one", async () => {
  await type("ABCD-234O");
  assert.equal(note(), T("code_bad_char"));
  await type("ABCD-23");
  assert.equal(note(), "", "a code still being typed is told short");
  await connect();
  assert.equal(note(), T("code_length"));
  assert.deepEqual(sent, []);

  await type("abcd 2345");
  assert.equal(note(), "");
  await connect();
  assert.deepEqual(sent, [{ cmd: "pair_code", code: "abcd 2345" }], "the code is not sent as typed");

  sent = [];
  S.link = link({ pairing: true });
  renderOnboarding(app, S.link);
  await connect();
  assert.deepEqual(sent, [], "a second code went out while the first pairs");
});

test("an answer for a text the user has typed on from is dropped", async () => {
  held = [];
  await type("ABCD-234O");
  await type("ABCD-2345");
  const [stale, fresh] = held;
  fresh();
  await settle();
  stale();
  await settle();
  assert.equal(note(), "", "the note belongs to a text no longer in the field");
});

test("the pairing box says one thing at a time, the question first", () => {
  const box = () =>
    [...app.querySelectorAll(".onb > .warn, .onb > .info, .onb > .err")].map((element) => element.className);
  const diagnosis = { kind: "client_isolation" };
  for (const [change, classes, text] of [
    [{ peer_full: "windows", pairing: true, pair_error: "wrong code" }, ["warn"], "w_peer_full_t"],
    [{ pairing: true, lan_diag: diagnosis }, ["info", "warn"], "w_waiting_pair"],
    [{ pair_error: "code closed", lan_diag: diagnosis }, ["err", "warn"], "w_code_closed"],
    [{ pair_error: "moon" }, ["err"], "err_refused"],
  ]) {
    // A Bluetooth problem is the last thing to say: any other state hides it.
    for (const btBad of ["", "off"]) {
      Object.assign(S, { link: link(change), btBad });
      renderOnboarding(app, S.link);
      assert.deepEqual(box(), classes, JSON.stringify({ ...change, btBad }));
      assert.ok(app.textContent.includes(T(text, T("w_pair_win_btn"))), text);
    }
  }
  Object.assign(S, { link: link(), btBad: "off" });
  renderOnboarding(app, S.link);
  assert.deepEqual(box(), ["err"]);
  assert.ok(app.textContent.includes(T("w_bt_unavailable")));
  S.btBad = "";
  renderOnboarding(app, S.link);
  assert.deepEqual(box(), [], "a box was drawn with nothing to say");
});
