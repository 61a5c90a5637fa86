import assert from "node:assert/strict";
import { beforeEach, test } from "node:test";

import { withDocument } from "./dom.mjs";
import { load } from "./load.mjs";

withDocument();
const { S, renderLog, wireLogRelay, wireControls, T } = await load(
  "frame/state",
  "overlays/log_relay",
  "widgets/controls",
  "lib/i18n",
);

let sent;
window.quilmShell = {
  invoke(name, args) {
    sent.push(name === "command" ? args.cmd.cmd : name);
    return Promise.resolve(null);
  },
  listen() {},
};
wireLogRelay();
wireControls();
document.body.append(Object.assign(document.createElement("div"), { id: "toasts" }));

const BUSY = ["asking", "waiting", "sending", "paused", "finishing"];
const relay = (stage, detail = {}, percent = 0, android = { state: "sending" }) => ({
  stage,
  detail,
  percent,
  android,
  can_offer: true,
  busy: BUSY.includes(stage),
});
const card = () => document.querySelector("[data-lg] .card");
const click = (selector) => card().parentElement.querySelector(selector).click();
const settle = (ms = 0) => new Promise((resolve) => setTimeout(resolve, ms));

beforeEach(() => {
  sent = [];
  S.link = { paired: true };
});

test("the relay sheet shows each stage with its own buttons, and a click beside it ends only a question", () => {
  const stages = [
    { stage: "asking", title: "w_lg_asking", buttons: { "lg-cancel": "log_cancel" }, beside: [] },
    {
      stage: "confirm",
      detail: { name: "", asked: true },
      title: "w_lg_confirm_t",
      text: ["w_lg_asked_d", "—"],
      buttons: { "lg-no": "log_decline", "lg-yes": "log_confirm" },
      beside: ["log_decline"],
    },
    {
      stage: "paused",
      title: "w_lg_sending",
      text: ["w_lg_paused"],
      buttons: { "lg-stop": "log_cancel" },
      beside: [],
    },
    {
      stage: "done",
      detail: { code: "K7Q2" },
      percent: 100,
      android: { state: "sent", code: "A9" },
      title: "w_lg_done",
      text: ["K7Q2", "A9", "100%"],
      buttons: { "lg-close": "log_reset" },
      beside: ["log_reset"],
    },
    { stage: "kept", title: "w_lg_done", text: ["w_lg_kept_d"], buttons: { "lg-close": "log_reset" } },
    { stage: "refused", detail: { why: "signin" }, title: "w_lg_confirm_t", text: ["w_lg_ref_signin"] },
    { stage: "refused", detail: { why: "moon" }, title: "w_lg_confirm_t", text: ["w_lg_ref_other"] },
    {
      stage: "failed",
      title: "w_lg_confirm_t",
      text: ["w_lg_failed_d"],
      buttons: { "lg-file": "log_lines" },
    },
  ];
  for (const {
    stage,
    detail,
    percent,
    android,
    title,
    text = [],
    buttons = {},
    beside = ["log_reset"],
  } of stages) {
    const where = `${stage} ${JSON.stringify(detail ?? {})}`;
    S.lg = relay(stage, detail, percent, android);
    renderLog();
    assert.equal(card().querySelector("h3").textContent, T(title), where);
    for (const part of text) {
      assert.ok(card().textContent.includes(part.startsWith("w_") ? T(part) : part), `${where}: ${part}`);
    }
    for (const [id, command] of Object.entries(buttons)) {
      sent = [];
      click(`#${id}`);
      assert.deepEqual(sent, [command], `${where}: ${id}`);
    }
    sent = [];
    click(".bg");
    assert.deepEqual(sent, beside, `${where}: a click beside the card`);
  }
});

test("the failed sheet saves the log as a file", async () => {
  await settle();
  sent = [];
  document.getElementById("toasts").replaceChildren();
  S.lg = relay("failed");
  renderLog();
  click("#lg-file");
  await settle();
  assert.deepEqual(sent, ["log_lines", "save_log"]);
  assert.equal(document.querySelector(".toast")?.textContent, T("w_log_saved"));
});

test("the same stage keeps the card, a new percent redraws it, and unpairing takes the sheet away", async () => {
  S.lg = relay("sending", {}, 40);
  renderLog();
  const bar = card().querySelector(".lgbar i");
  renderLog();
  assert.equal(card().querySelector(".lgbar i"), bar);
  assert.ok(card().textContent.includes("40%"));
  S.lg = relay("sending", {}, 41);
  renderLog();
  assert.ok(card().textContent.includes("41%"));

  S.link = { paired: false };
  renderLog();
  await settle(200);
  assert.equal(document.querySelector("[data-lg]"), null);
});
