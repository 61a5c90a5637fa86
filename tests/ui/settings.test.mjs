import assert from "node:assert/strict";
import { beforeEach, test } from "node:test";

import { withDocument, withShell } from "./dom.mjs";
import { load } from "./load.mjs";

withDocument();
const { S, paneSettings, wireSettings, pathInfo, T } = await load(
  "frame/state",
  "pages/settings",
  "widgets/link_status",
  "lib/i18n",
);

let sent;
withShell({ sent: (cmd) => sent.push(cmd) });

const pane = document.createElement("main");
document.body.append(pane);
wireSettings();
const path = (change = {}) => ({
  ble: true,
  lan: false,
  carrying: false,
  hotspot: false,
  reach: "unknown",
  checking: false,
  can_check: true,
  ...change,
});
const link = (change = {}) => ({
  paired: true,
  phase: "secure",
  serving: true,
  bridge: null,
  path: path(),
  ...change,
});
const wifiRow = () =>
  [...pane.querySelectorAll("section")].find((section) => section.textContent.includes(T("w_wifi_row")));

beforeEach(() => {
  sent = [];
  Object.assign(S, { link: link(), lg: null, native: null, log: null, btBad: "" });
});

test("says how the phone is reached", () => {
  for (const [change, key] of [
    [{ lan: true, hotspot: true }, "w_lan_hotspot"],
    [{ lan: true, ble: true, carrying: true }, "w_lan_wifi"],
    [{ carrying: true, hotspot: true }, "w_bt_hotspot"],
    [{ carrying: true }, "w_bt_wifi"],
    [{ ble: false, carrying: true }, "w_wifi_alone"],
    [{}, "w_bluetooth"],
  ]) {
    assert.equal(pathInfo(path(change)), T(key), JSON.stringify(change));
  }
  assert.equal(pathInfo(path({ ble: false })), "—");
  assert.equal(pathInfo(undefined), "—");
});

test("shows the Wi-Fi row only where there is something to say or to check", () => {
  for (const [change, verdict, button] of [
    [{ lan: true, reach: "ready" }, null, null],
    [{ can_check: false }, null, null],
    [{ can_check: false, reach: "no_answer" }, "w_wifi_noanswer", null],
    [{ reach: "ready" }, "w_wifi_ready", "w_wifi_check"],
    [{ reach: "phone_no_wifi", checking: true }, "w_wifi_none", "w_wifi_checking"],
    [{}, "w_wifi_unknown", "w_wifi_check"],
  ]) {
    const where = JSON.stringify(change);
    S.link = link({ path: path(change) });
    paneSettings(pane);
    const row = wifiRow();
    assert.equal(row?.querySelector("small").textContent ?? null, verdict && T(verdict), where);
    const check = row?.querySelector("#wifichk");
    assert.equal(check?.textContent ?? null, button && T(button), where);
    assert.equal(check?.disabled ?? null, button && change.checking === true, where);
  }
});

test("names the phone, its battery and its SIMs", () => {
  S.link = link({
    bridge: { model: "Pixel 8", battery: 120, sims: [{ slot: 0 }, { slot: 1, name: "Work" }] },
  });
  paneSettings(pane);
  const card = pane.querySelector(".hdrcard");
  assert.ok(card.textContent.includes("Pixel 8"));
  assert.equal(card.querySelector(".meter i").style.width, "100%");
  const sims = [...pane.querySelectorAll(".srow")]
    .filter((row) => row.querySelector(".val"))
    .map((row) => [row.querySelector(".t").textContent.trim(), row.querySelector(".val").textContent]);
  assert.deepEqual(sims, [
    ["SIM 1", "SIM 1"],
    ["Work", "SIM 2"],
  ]);

  S.link = link({ bridge: { battery: 0 } });
  paneSettings(pane);
  assert.equal(pane.querySelector(".meter i").style.width, "0%");
  assert.equal(pane.querySelector(".hdrcard b").textContent, T("sim_phone"));
  S.link = link();
  paneSettings(pane);
  assert.equal(pane.querySelector(".bat"), null, "a battery line without a battery");
});

test("the log's send row follows the phone, and the licences row the version", () => {
  S.lg = { can_offer: true, busy: true };
  S.native = {
    version: "1.9.0",
    update: null,
    notif: "granted",
    autostart: { supported: false, enabled: false },
  };
  paneSettings(pane);
  assert.equal(pane.querySelector("#lgsend").disabled, true);
  assert.ok(pane.querySelector("#licences"));
  S.lg = { can_offer: false, busy: false };
  S.native = null;
  paneSettings(pane);
  assert.equal(pane.querySelector("#lgsend"), null);
  assert.equal(pane.querySelector("#licences"), null);
});

test("asks quietly for a Wi-Fi check at most once in 45 seconds, however often the page is drawn", (t) => {
  let now = Date.now() + 3_600_000;
  t.mock.method(Date, "now", () => now);
  const checks = () => sent.filter((command) => command.cmd === "wifi_check");
  paneSettings(pane);
  paneSettings(pane);
  now += 44_000;
  paneSettings(pane);
  assert.deepEqual(checks(), [{ cmd: "wifi_check" }]);
  now += 2_000;
  paneSettings(pane);
  assert.equal(checks().length, 2);

  pane.querySelector("#wifichk").click();
  assert.deepEqual(checks().at(-1), { cmd: "wifi_check", force: true });
});
