import assert from "node:assert/strict";
import { beforeEach, test } from "node:test";

import { withDocument, withShell } from "./dom.mjs";
import { load } from "./load.mjs";

withDocument();
const { S, markSeen } = await load("frame/state", "frame/seen");

const ADA = "+14155550100";

let sent;
let locked = false;
withShell({ sent: (cmd) => sent.push(cmd), answer: (name) => (name === "screen_locked" ? locked : null) });
document.hasFocus = () => false;
let hidden = false;
Object.defineProperty(document, "hidden", { get: () => hidden, configurable: true });

const settle = () => new Promise((resolve) => setImmediate(resolve));
async function marks() {
  sent = [];
  markSeen();
  await settle();
  return sent;
}

// A clock of the test's own for the timeouts: Node 18's mock timers, as Debian 12 has them, lose the next
// timeout when one that has already run is cleared.
function fakeTimeouts(t) {
  let now = 0;
  let last = 0;
  const due = new Map();
  const real = { setTimeout, clearTimeout };
  globalThis.setTimeout = (callback, ms) => {
    due.set(++last, { at: now + ms, callback });
    return last;
  };
  globalThis.clearTimeout = (id) => due.delete(id);
  t.after(() => Object.assign(globalThis, real));
  return {
    tick(ms) {
      now += ms;
      for (const [id, { at, callback }] of [...due].sort(([, a], [, b]) => a.at - b.at)) {
        if (at <= now && due.delete(id)) {
          callback();
        }
      }
    },
  };
}

beforeEach(() => {
  Object.assign(S, {
    link: { paired: true },
    call: null,
    adbqr: null,
    lg: null,
    focused: true,
    callSel: null,
    peer: null,
    q: {},
  });
  hidden = false;
});

test("missed calls are marked seen once for each count and newest call, and only on the whole list", async () => {
  Object.assign(S, { tab: "calls", missed: 2, calls: [{ id: "9" }] });
  assert.deepEqual(await marks(), [{ cmd: "calls_seen" }]);
  assert.deepEqual(await marks(), []);
  S.tab = "contacts";
  await marks();
  S.tab = "calls";
  assert.deepEqual(await marks(), [], "a tab switched back and forth marked again");

  const unseen = [
    ["a search", () => (S.q.calls = "ad"), () => (S.q = {})],
    ["a number's page", () => (S.callSel = ADA), () => (S.callSel = null)],
    ["a call", () => (S.call = { state: "ringing" }), () => (S.call = null)],
    ["the QR code", () => (S.adbqr = { rows: ["1"] }), () => (S.adbqr = null)],
    ["the log sheet", () => (S.lg = { stage: "confirm" }), () => (S.lg = null)],
    ["a hidden window", () => (hidden = true), () => (hidden = false)],
    ["a window without the focus", () => (S.focused = false), () => (S.focused = true)],
  ];
  for (const [[over, cover, uncover], newest] of unseen.map((row, i) => [row, String(10 + i)])) {
    S.calls = [{ id: newest }];
    cover();
    assert.deepEqual(await marks(), [], `marked seen under ${over}`);
    uncover();
    assert.deepEqual(await marks(), [{ cmd: "calls_seen" }], `not marked seen once ${over} went`);
  }

  S.missed = 0;
  await marks();
  S.missed = 1;
  assert.deepEqual(await marks(), [{ cmd: "calls_seen" }], "a new count after none");
});

test("an open conversation is marked read once it can be seen, and again when the screen is unlocked", async (t) => {
  const clock = fakeTimeouts(t);
  const thread = (unread, date) => [{ peer: ADA, key: "14155550100", unread, date }];
  Object.assign(S, { tab: "messages", peer: ADA, threads: thread(2, 1) });
  assert.deepEqual(await marks(), [{ cmd: "read", peer: ADA }]);
  assert.deepEqual(await marks(), []);

  S.threads = thread(3, 2);
  S.call = { state: "active" };
  assert.deepEqual(await marks(), [], "read behind the call screen");
  S.call = null;
  assert.deepEqual(await marks(), [{ cmd: "read", peer: ADA }]);

  locked = true;
  S.threads = thread(4, 3);
  assert.deepEqual(await marks(), [], "read behind a locked screen");
  sent = [];
  clock.tick(3000);
  await settle();
  assert.deepEqual(sent, [], "read while the screen stays locked");
  locked = false;
  clock.tick(3000);
  await settle();
  assert.deepEqual(sent, [{ cmd: "read", peer: ADA }], "not read once the screen was unlocked");
  assert.deepEqual(await marks(), []);
});
