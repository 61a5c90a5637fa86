import assert from "node:assert/strict";
import { test } from "node:test";

import { withDocument } from "./dom.mjs";
import { load } from "./load.mjs";

// The script that the shell runs as the document is made asks for the first views and keeps the events that
// come before the page's own script listens. Here the shell answers only when told to.
withDocument();
const asked = [];
const answers = new Map();
let publish;
window.quilmShell = {
  invoke(name, args) {
    asked.push(name === "view" ? args.what : name);
    if (name !== "view" || ["call", "thread"].includes(args.what)) {
      return Promise.resolve(null);
    }
    return new Promise((resolve) => answers.set(args.what, resolve));
  },
  listen(channel, handler) {
    publish = handler;
  },
};
// The shell answers null once it has waited two seconds for the runtime.
let clock = 0;
Object.defineProperty(performance, "now", { value: () => clock, configurable: true });
// Nothing is drawn here, and the mark of a first drawing would hold a message port open.
globalThis.requestAnimationFrame = () => 0;
const workers = [];
globalThis.Worker = class {
  constructor(address) {
    workers.push(address);
  }
};

const {
  S,
  api,
  onUiEvent,
  NEVER_NULL_VIEWS,
  NULLABLE_VIEWS,
  load: loadViews,
} = await load("early", "frame/state", "frame/events", "frame/kept_views", "bridge/api", "bridge/views");

const contact = (n, number) => ({ id: n, n, p: [[number, ""]] });
const VIEWS = {
  link: { paired: true },
  calls: [],
  threads: [],
  missed: 0,
  files: {},
  browse: {},
  log: {},
  storage: "ok",
  bluetooth: "",
};
const settle = () => new Promise((resolve) => setTimeout(resolve));

test("the first views are asked for at once, and an event that came meanwhile wins over their answers", async () => {
  const early = [...NEVER_NULL_VIEWS, ...NULLABLE_VIEWS, "native_prefs"];
  assert.deepEqual(asked, early, "each first view is asked for once, before the page's script");
  assert.deepEqual(workers, ["fonts.js", "times.js?en"]);

  publish({ ev: "changed", what: "contacts", data: [contact("Ada", "+14155550100")] });
  // Told once, when it begins: a copy older than this event would hide the problem until it changes again.
  publish({ ev: "bluetooth", ok: false, why: "no adapter" });
  api.on(onUiEvent);
  assert.equal(S.contacts.nameOf("+14155550100"), "Ada", "the event that came meanwhile was not handed over");
  const loaded = loadViews();

  answers.get("contacts")([contact("Bruno", "+14155550101")]);
  for (const [what, view] of Object.entries(VIEWS)) {
    answers.get(what)(view);
  }
  await settle();
  publish({ ev: "changed", what: "adbqr", data: { code: "QUILM-0" } });
  // A null as late as the shell's own may mean that the runtime did not answer: that view is asked again.
  clock += 2000;
  answers.get("adbqr")(null);
  await settle();
  assert.deepEqual(asked, [...early, "adbqr"], "a late null was believed, or a quick one was not");
  const code = { code: "QUILM-1" };
  answers.get("adbqr")(code);
  await loaded;
  assert.equal(S.call, null);
  assert.deepEqual(S.adbqr, code, "an answer to a question asked after the event lost to the event");
  assert.equal(S.btBad, "no adapter", "an answer older than the Bluetooth event replaced it");
  assert.equal(S.contacts.nameOf("+14155550100"), "Ada", "an answer older than the event replaced it");
  assert.equal(S.contacts.nameOf("+14155550101"), undefined);
  assert.deepEqual(S.link, { paired: true });

  // Taken once: what is asked for later is asked for anew.
  asked.length = 0;
  const again = api.view("contacts");
  assert.deepEqual(asked, ["contacts"]);
  answers.get("contacts")([contact("Chen", "+14155550102")]);
  assert.equal((await again)[0].n, "Chen");

  publish({ ev: "changed", what: "contacts", data: [contact("Dalia", "+14155550103")] });
  await settle();
  assert.equal(S.contacts.nameOf("+14155550103"), "Dalia", "an event after the load was not handed over");
});
