import assert from "node:assert/strict";

import { EN, open, paired, story } from "../e2e/support/index.mjs";
import { panel } from "../e2e/support/panel.mjs";
import { dotOf, menuOf } from "../e2e/support/tray.mjs";

const ADA = "+14155550100";
const STATUS = EN.status_connected.replace("%1$s", EN.sim_phone);
const CONNECTED = `${EN.app_name} — ${STATUS}`;
const count = (text, number) => text.replace("%1$s", number);

/** The menu's lines from its first separator on, for this many unread texts and missed calls. */
function rest({ unread = 0, missed = 0 } = {}) {
  return [
    "-",
    EN.app_name,
    missed ? `${EN.tab_calls} (${missed})` : EN.tab_calls,
    EN.tab_keypad,
    unread ? `${EN.tab_messages} (${unread})` : EN.tab_messages,
    "-",
    `[ ] ${EN.w_mute_notifs}`,
    "-",
    EN.w_quit,
  ];
}

story("the tray follows the link, what waits and the call", async (scope) => {
  const { desktop, tray } = await panel(scope);
  const { page, phone } = await paired(scope, { desktop });

  let item = await tray.see({ tooltip: CONNECTED });
  assert.equal(dotOf(item.icon), "plain");
  assert.deepEqual(menuOf(item), [`(${STATUS})`, ...rest()]);

  await phone.order("away");
  item = await tray.see({ tooltip: `${EN.app_name} — ${EN.status_looking}` });
  assert.equal(menuOf(item)[0], `(${EN.status_looking})`);
  await phone.order("back");
  await tray.see({ tooltip: CONNECTED });

  await page.click("#tbx");
  await page.until(() => document.hidden);
  await phone.order("text", { from: ADA, body: "Call me" });
  item = await tray.see({ tooltip: `${CONNECTED} · ${count(EN.w_tray_new_msgs, 1)}` });
  assert.equal(dotOf(item.icon), "red");
  assert.deepEqual(menuOf(item).slice(1), rest({ unread: 1 }));

  await phone.order("ring", { num: ADA, name: "Ada Lindqvist" });
  const ringing = `${EN.call_in}: Ada Lindqvist`;
  item = await tray.see({ tooltip: `${EN.app_name} — ${ringing}` });
  assert.equal(dotOf(item.icon), "green");
  assert.deepEqual(menuOf(item), [`(${ringing})`, EN.answer_call, EN.decline, ...rest({ unread: 1 })]);

  await tray.click(EN.answer_call);
  await phone.report("call_on");
  item = await tray.see({ tooltip: `${EN.app_name} — ${EN.w_tray_in_call}` });
  assert.equal(dotOf(item.icon), "green");
  const inCall = [`(${EN.w_tray_in_call}: Ada Lindqvist)`, EN.end_call];
  assert.deepEqual(menuOf(item), [...inCall, `[ ] ${EN.mute}`, ...rest({ unread: 1 })]);
  await tray.click(EN.mute);
  await tray.see({ menu: { 2: { label: EN.mute, checked: true } } });

  await tray.click(EN.end_call);
  await phone.report("call_ended");
  item = await tray.see({ tooltip: `${CONNECTED} · ${count(EN.w_tray_new_msgs, 1)}` });
  assert.equal(dotOf(item.icon), "red");

  // A ring that nobody answers is missed.
  await phone.order("ring", { num: ADA, name: "Ada Lindqvist" });
  await tray.see({ tooltip: `${EN.app_name} — ${ringing}` });
  await phone.order("end_call");
  const both = `${count(EN.w_tray_new_msgs, 1)} · ${count(EN.w_tray_missed, 1)}`;
  item = await tray.see({ tooltip: `${CONNECTED} · ${both}` });
  assert.deepEqual(menuOf(item).slice(1), rest({ unread: 1, missed: 1 }));

  // A redraw that leaves the menu as it was keeps its entries, so that a choice made meanwhile still counts.
  await page.invoke("set_native_labels", { labels: { status: STATUS, new_msgs: "%1$s unread" } });
  const redrawn = await tray.see({ tooltip: `${CONNECTED} · 1 unread · ${count(EN.w_tray_missed, 1)}` });
  assert.deepEqual(redrawn.menu, item.menu);
});

story("the tray's Quit ends the program, which starts again paired and with its texts", async (scope) => {
  const { desktop, tray } = await panel(scope);
  let { page, phone, program } = await paired(scope, { desktop });

  // Right after the save that a text causes, its being read is in memory only.
  await phone.order("text", { from: ADA, body: "See you tomorrow" });
  await phone.received("ack");
  await page.invoke("command", { cmd: { cmd: "read", peer: ADA } });
  await page.view("threads", { 0: { last: "See you tomorrow", unread: 0 } });
  await tray.click(EN.w_quit);
  assert.equal(await program.ended(), 0);

  await phone.order("away");
  ({ program, page } = await open(scope, desktop));
  await page.openTab("messages");
  await page.see(".row", "See you tomorrow");
  assert.equal((await page.view("threads"))[0].unread, 0);
  await phone.order("back");
  await page.view("link", { serving: true });
  await tray.see({ tooltip: CONNECTED });
  assert.equal(tray.registered, 2);
});
