import assert from "node:assert/strict";
import { cp, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, test } from "node:test";
import { fileURLToPath } from "node:url";
import { runInNewContext } from "node:vm";

import { readLocales, tableFaults, tableScript } from "../../ui/text_table.mjs";
import { load } from "./load.mjs";

const { T, useLanguage, startLanguage, loc, fileErr, progressLine, deletionOf, callState } = await load(
  "lib/i18n",
  "pages/file_cards",
  "pages/deletion",
  "overlays/call_screen",
);
const table = window.I18N;

afterEach(() => {
  window.I18N = table;
  useLanguage("en");
});

test("fills numbered and plain placeholders, and leaves those without an argument", () => {
  assert.equal(T("w_f_progress", 0, 5, "1.2 MB"), "0 of 5 files · 1.2 MB/s");
  assert.equal(T("w_update_t", "2.0"), "Quilm 2.0 is out.");
  assert.equal(T("battery", 80), "Battery 80%");
  assert.equal(T("w_tray_new_msgs"), "%1$s new texts");
  assert.equal(T("w_update_t", null), "Quilm %s is out.");
});

test("never takes an argument for a placeholder", () => {
  assert.equal(T("w_f_offer_d", "%2$s %s %% $&", "x"), "%2$s %s %% $& files · x");
});

test("falls back to English, then to the key", () => {
  window.I18N = { en: { a: "A", b: "B" }, tr: { a: "", battery: "%%%1$s" } };
  useLanguage("tr");
  assert.deepEqual([T("battery", 80), T("a"), T("b"), T("c")], ["%80", "A", "B", "c"]);
});

test("starts in the stored language, else the system's, else English", () => {
  window.I18N = { en: {}, fa: {}, zh: {} };
  for (const [stored, reported, chosen] of [
    ["fa", "zh-TW", "fa"],
    [null, "zh-TW", "zh"],
    [null, "pt-BR", "en"],
    ["toString", "fa", "en"],
    ["", "", "en"],
  ]) {
    assert.equal(startLanguage(stored, reported), chosen);
  }
  useLanguage("zh");
  assert.equal(loc(), "zh-CN");
});

test("names each translation that is missing, empty, unknown or has other placeholders", () => {
  const en = { fine: "%1$s of %2$s%%", missing: "x", empty: "x", lost: "%1$s", changed: "%s" };
  const fa = { fine: "%2$s ٪ %1$s", empty: " ", lost: "x", changed: "%1$s", unknown: "x" };
  const faulty = tableFaults({ en, fa }).map((line) => line.match(/^fa\.json: (\w+)/)[1]);
  assert.deepEqual(faulty, ["missing", "empty", "lost", "changed", "unknown"]);
});

test("refuses a table that lacks a language's file", async () => {
  const folder = await mkdtemp(join(tmpdir(), "locales-"));
  try {
    await cp(fileURLToPath(new URL("../../ui/locales", import.meta.url)), folder, { recursive: true });
    assert.deepEqual(Object.keys(await readLocales(folder)), ["en", "fa", "ar", "ur", "tr", "zh", "id"]);
    await rm(join(folder, "zh.json"));
    await assert.rejects(readLocales(folder), /lacks zh\.json/);
  } finally {
    await rm(folder, { recursive: true });
  }
});

test("generates a script that holds every text of every locale file", () => {
  const page = {};
  runInNewContext(tableScript(table), { window: page });
  assert.deepEqual(JSON.parse(JSON.stringify(page.I18N)), table);
});

test("words a transfer's failure by where the files came from, and never shows a bare reason", () => {
  for (const [code, pick, key] of [
    ["missing", true, "w_b_e_gone"],
    ["missing", false, "w_f_e_gone"],
    ["pc_read", true, "w_f_e_pc_read"],
    ["constructor", true, "w_f_e_other"],
    [null, false, "w_f_e_other"],
  ]) {
    assert.equal(fileErr(code, pick), T(key));
  }
});

test("tells a transfer's speed and time left only while it moves", () => {
  const moving = { stage: "moving", done: 2, count: 5, rate: 1_200_000 };
  assert.equal(progressLine({ ...moving, eta: 0 }), "2 of 5 files · 1.2 MB/s");
  assert.match(progressLine({ ...moving, eta: 89 }), / · 89 s left$/);
  assert.match(progressLine({ ...moving, eta: 90 }), / · 2 min left$/);
  assert.equal(progressLine({ ...moving, stage: "paused" }), "");
});

test("deletes exactly where the question says", () => {
  for (const [sms_deletes, sms_shared, explanation, sim, here] of [
    [true, true, "delete_conv_both", true, false],
    [true, false, "delete_conv_android", true, false],
    [false, true, "delete_conv_everywhere", false, false],
    [false, false, "w_del_here", false, true],
  ]) {
    assert.deepEqual(deletionOf("conv", { sms_deletes, sms_shared }), { explanation, reach: { sim, here } });
  }
});

test("says a call's state, or its time since the answer", () => {
  const now = 5_000_000;
  for (const [call, line] of [
    [{ state: "dialing", far_ringing: true, away: true }, "ringing…"],
    [{ state: "connecting", answered_at: now }, "Connecting…"],
    [{ state: "active", answered_at: now - 65_900 }, "01:05"],
    [{ state: "active", answered_at: now - 75 * 60_000 }, "75:00"],
    [{ state: "active", answered_at: now + 3000 }, "00:00"],
    [{ state: "active", answered_at: 0, away: true }, "Connecting…"],
    [{ state: "ended", answered_at: 0, away: true }, "Call Ended"],
  ]) {
    assert.equal(callState(call, now), line);
  }
});
