import assert from "node:assert/strict";
import { test } from "node:test";

import { withDocument } from "./dom.mjs";
import { load } from "./load.mjs";

withDocument();
const { S, paneFiles, wireFiles, wireFileCards, wireControls, T } = await load(
  "frame/state",
  "pages/files",
  "pages/file_cards",
  "widgets/controls",
  "lib/i18n",
);

let sent;
window.quilmShell = {
  invoke(name, args) {
    sent.push(name === "command" ? args.cmd.cmd : [name, args.name]);
    return Promise.resolve(null);
  },
  listen() {},
};
const pane = document.createElement("main");
document.body.append(pane);
wireFiles();
wireFileCards();
wireControls();

const files = (change = {}) => ({
  stage: "idle",
  err: null,
  recv: true,
  pick: false,
  offer: null,
  join: null,
  names: [],
  saved: [],
  percent: 0,
  count: 0,
  done: 0,
  gone: 0,
  rate: 0,
  eta: null,
  can_send: true,
  busy: false,
  ...change,
});
const six = Array.from({ length: 6 }, (_, i) => ({ n: `photo ${i}.jpg`, s: 1500 }));

test("the Files tab shows one card for the transfer's stage, with the buttons that fit it", () => {
  S.link = { paired: true, phase: "secure", serving: true, path: {} };
  for (const { change, title, buttons, send = false, text = [] } of [
    { change: {}, title: null, buttons: ["phopen", "fchoose"], send: true },
    {
      change: { offer: { count: 3, size: 2_000_000 } },
      title: "w_f_offer_t",
      buttons: ["fno", "fyes", "phopen"],
      text: [T("w_f_offer_d", 3, "2.0 MB")],
    },
    {
      change: { stage: "asking", busy: true, offer: { count: 1, size: 1 } },
      title: "w_f_asking",
      buttons: ["fstop", "phopen"],
    },
    {
      change: {
        stage: "joining",
        busy: true,
        join: { ssid: "Phone-5G", pass: "s3cret" },
        names: six,
        count: 6,
      },
      title: "w_f_receiving",
      buttons: ["fcopy", "fstop", "phopen"],
      text: ["Phone-5G", "s3cret", "+2", "photo 3.jpg"],
    },
    {
      change: { stage: "paused", busy: true, recv: false },
      title: "w_f_sending",
      buttons: ["fstop", "phopen"],
      text: [T("w_f_paused")],
    },
    {
      change: { stage: "done", done: 0, count: 6, gone: 2, saved: ["photo 0.jpg"] },
      title: "w_f_done",
      buttons: ["fshow", "fok", "phopen"],
      text: [`${T("w_f_got_d", 6)} ${T("w_b_gone", 2)}`],
    },
    {
      change: { stage: "done", recv: false, done: 2 },
      title: "w_f_done",
      buttons: ["fok", "phopen"],
      text: [T("w_f_sent_d", 2)],
    },
    {
      change: { stage: "failed", err: "missing", pick: true },
      title: "w_f_failed",
      buttons: ["fok", "phopen"],
      text: [T("w_b_e_gone")],
    },
  ]) {
    const where = JSON.stringify(change);
    S.files = files(change);
    paneFiles(pane);
    assert.deepEqual(
      [...pane.querySelectorAll(".fcard h3")].map((heading) => heading.textContent),
      title ? [T(title)] : [],
      where,
    );
    assert.deepEqual(
      [...pane.querySelectorAll("button[id]")].map((button) => button.id),
      buttons,
      where,
    );
    assert.equal(pane.querySelector("#fdrop") !== null, send, where);
    for (const part of text) {
      assert.ok(pane.textContent.includes(part), `${where}: ${part}`);
    }
  }
});

test("the send area and the phone's row wait for a phone that takes files", () => {
  S.link = { paired: true, phase: "secure", serving: true, path: {} };
  S.files = files({ can_send: false });
  paneFiles(pane);
  assert.ok(pane.querySelector("#fchoose").disabled && pane.querySelector("#phopen").disabled);
  assert.ok(pane.textContent.includes(T("w_f_old")));
  sent = [];
  pane.querySelector("#fdrop").click();
  assert.deepEqual(sent, []);

  S.files = files();
  paneFiles(pane);
  assert.ok(!pane.textContent.includes(T("w_f_old")));
  pane.querySelector("#fdrop").click();
  assert.deepEqual(sent, [["files_pick", undefined]]);

  S.files = files({ stage: "done", saved: ["a.jpg", "b.jpg"] });
  paneFiles(pane);
  sent = [];
  pane.querySelector("#fshow").click();
  pane.querySelector("#fok").click();
  assert.deepEqual(sent, [["files_show", "a.jpg"], "files_reset"]);
});
