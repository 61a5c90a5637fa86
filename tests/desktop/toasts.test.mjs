import assert from "node:assert/strict";

import { EN, paired, story } from "../e2e/support/index.mjs";
import { panel } from "../e2e/support/panel.mjs";

const ADA = "+14155550100";

/** Paired, with the window closed to the tray, so that the program has to tell the user by toasts. */
async function away(scope) {
  const { desktop, notifications, tray } = await panel(scope);
  const { page, phone, program } = await paired(scope, { desktop });
  await page.click("#tbx");
  await page.until(() => document.hidden);
  return { desktop, notifications, tray, page, phone, program };
}

async function text(phone, body) {
  await phone.order("text", { from: ADA, body });
  await phone.received("ack");
}

story("a ring is answered from its toast, and its toast goes", async (scope) => {
  const { notifications, page, phone } = await away(scope);

  await phone.order("ring", { num: ADA, name: "Ada Lindqvist" });
  const ring = await notifications.toast({ summary: "Ada Lindqvist", body: EN.call_in, urgency: "CRITICAL" });
  assert.deepEqual(Object.values(ring.actions).sort(), [EN.answer_call, EN.decline, EN.app_name].sort());

  await notifications.press(ring, EN.answer_call);
  await phone.report("call_on");
  await notifications.closed(ring);
  await page.until(() => !document.hidden);
  assert.equal(await notifications.displayed(), 0);

  await phone.order("end_call");
  await phone.report("call_ended");

  // A ring that the caller gives up goes too, and leaves word of the missed call.
  await page.click("#tbx");
  await page.until(() => document.hidden);
  await phone.order("ring", { num: ADA, name: "Ada Lindqvist" });
  const unanswered = await notifications.toast({ summary: "Ada Lindqvist", body: EN.call_in });
  await phone.order("end_call");
  const missed = await notifications.toast({ summary: "Ada Lindqvist", body: EN.missed_call });
  assert.deepEqual(Object.values(missed.actions).sort(), [EN.app_name, EN.call_back].sort());
  await notifications.closed(unanswered);
});

story("a text's toast gives way to the next of its thread, and goes once read", async (scope) => {
  const { notifications, page, phone } = await away(scope);

  await text(phone, "Running late");
  const first = await notifications.toast({ summary: "Ada Lindqvist", body: "Running late" });
  assert.deepEqual(Object.values(first.actions).sort(), [EN.app_name, EN.mark_read, EN.reply].sort());
  await text(phone, "Ten minutes <b>at most</b> & no more");
  // The body is shown as it was written, not read as markup.
  const second = await notifications.toast({
    formatted: /\nTen minutes &lt;b&gt;at most&lt;\/b&gt; &amp; no more$/,
  });
  assert.equal(second.id, first.id);
  assert.equal(await notifications.displayed(), 1);

  await notifications.press(second, EN.mark_read);
  await phone.received("sms_seen");
  await notifications.closed(second);
  assert(await page.raw.evaluate(() => document.hidden), "marking read opened the window");
  await page.view("threads", { 0: { last: "Ten minutes <b>at most</b> & no more", unread: 0 } });

  // This server has no reply box, so Reply opens the conversation, where it is read.
  await text(phone, "Are you there?");
  const third = await notifications.toast({ body: "Are you there?" });
  assert.notEqual(third.id, first.id);
  await notifications.press(third, EN.reply);
  await page.see(".thead", "Ada Lindqvist");
  await page.see(".msg.in:last-child", "Are you there?");
  await phone.received("sms_seen");
  await notifications.closed(third);
  assert.equal(await notifications.displayed(), 0);
});

story("do-not-disturb and a window in front hold back the toasts of texts, but not a ring", async (scope) => {
  const { desktop, notifications, tray, page, phone } = await away(scope);
  const bodies = () => notifications.shown.map((toast) => toast.body);

  await tray.click(EN.w_mute_notifs);
  await tray.see({ menu: { 7: { label: EN.w_mute_notifs, checked: true } } });
  await text(phone, "Quiet, please");
  await page.view("threads", { 0: { last: "Quiet, please" } });
  await phone.order("ring", { num: ADA, name: "Ada Lindqvist" });
  const ring = await notifications.toast({ summary: "Ada Lindqvist", body: EN.call_in });
  await notifications.press(ring, EN.decline);
  await phone.report("call_ended");
  await notifications.closed(ring);

  // Toasts are shown in order, so the next one shows that none came between.
  await tray.click(EN.w_mute_notifs);
  await tray.see({ menu: { 7: { label: EN.w_mute_notifs, checked: false } } });
  await text(phone, "Now you may");
  await notifications.toast({ body: "Now you may" });
  assert(!bodies().includes("Quiet, please"));

  await tray.click(`${EN.tab_messages} (2)`);
  const window = await desktop.window("^Quilm$");
  await page.until(() => !document.hidden && document.hasFocus());
  assert.equal((await desktop.run("xdotool", "getwindowfocus")).trim(), window);
  await text(phone, "I see you are here");
  await page.see(".row", "I see you are here");

  await page.click("#tbx");
  await page.until(() => document.hidden);
  await text(phone, "And now you are gone");
  await notifications.toast({ body: "And now you are gone" });
  assert(!bodies().includes("I see you are here"));
});
