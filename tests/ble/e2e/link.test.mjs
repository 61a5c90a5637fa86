import assert from "node:assert/strict";

import { EN, pairedOverBluetooth, PHONE_RADIO, story } from "../../e2e/support/index.mjs";
import { loggedAfter, processorShare, timeOf } from "./program_log.mjs";

story("the Bluetooth link comes back after the phone, the adapter or BlueZ has dropped it", async (scope) => {
  const { bluetooth, page, phone } = await pairedOverBluetooth(scope);
  const connected = EN.status_connected.replace("%1$s", EN.sim_phone);
  await page.see(".chip", connected);
  const back = async () => {
    await phone.report("link_up", { over: "bluetooth" });
    await phone.report("serving");
    await page.see(".chip", connected);
    await page.view("bluetooth", "");
  };

  await phone.order("drop_link");
  await phone.report("link_down");
  await back();

  bluetooth.order("power", { on: false });
  await page.view("bluetooth", "Bluetooth is off");
  await page.see(".chip", EN.w_bt_unavailable);
  bluetooth.order("power", { on: true });
  await back();

  await bluetooth.stopBluez();
  await page.view("bluetooth", "BlueZ is not running");
  await page.see(".chip", EN.w_bt_unavailable);
  await bluetooth.startBluez();
  await back();
});

story("a phone that refuses to connect is tried now and then, not over and over", async (scope) => {
  const { bluetooth, phone, program } = await pairedOverBluetooth(scope);
  bluetooth.order("refuse", { address: PHONE_RADIO, on: true });
  await phone.order("drop_link");

  // It is tried again from the next tick of 2 s on: two tries may fall on either side of a tick, three not.
  const failed = /connect: connect failed: /;
  const tries = [await program.logged(failed)];
  const share = await processorShare(program, tries[0], async () => {
    while (tries.length < 3) {
      tries.push(await loggedAfter(program, tries.at(-1), failed));
    }
    return tries.at(-1);
  });
  const spread = timeOf(tries[2]) - timeOf(tries[0]);
  assert(spread >= 2000, `tried 3 times in ${spread} ms`);
  assert(share < 0.1, `the program took ${Math.round(share * 100)} % of a processor`);

  bluetooth.order("refuse", { address: PHONE_RADIO, on: false });
  await phone.report("link_up", { over: "bluetooth" });
  await phone.report("serving");
});
