import assert from "node:assert/strict";

import { Bluetooth, Desktop, EN, PHONE_RADIO, Phone, story, unpaired } from "../../e2e/support/index.mjs";

// Sorted before the phone, it is the first device that a new scan reports.
const STRANGER = "10:00:00:00:00:01";

story("a picture pairs over Bluetooth, and a stranger's advertisement is passed over", async (scope) => {
  const desktop = await Desktop.start(scope);
  const phone = await Phone.start(scope, { args: [] });
  await phone.order("load_small");
  const bluetooth = await Bluetooth.start(desktop, phone);
  const { page } = await unpaired(scope, { desktop, phone, env: { QUILM_TRANSPORT: "ble" } });

  await phone.order("invite");
  const picture = desktop.write("code.png", (await phone.report("invite")).png, "base64");
  await page.click("#choose");
  const dialog = await desktop.window("^Open$");
  await desktop.run("xdotool", "windowfocus", "--sync", dialog, "type", picture);
  await desktop.run("xdotool", "key", "Return");
  await phone.report("paired");
  await phone.report("link_up", { over: "bluetooth" });
  await page.openTab("messages");
  await page.see(".row", "Perfect, I'll book a table.");
  await page.view("link", { paired: true, serving: true, path: { ble: true, lan: false } });

  // Another phone, whose advertisement does not come of the key that the pairing agreed on.
  bluetooth.stranger(STRANGER, "8c2a51f00d3e");
  await phone.order("drop_link");
  await phone.report("link_down");
  await phone.report("link_up", { over: "bluetooth" });
  await phone.report("serving");
  assert.deepEqual(
    bluetooth.all("connected").map((one) => one.address),
    [PHONE_RADIO, PHONE_RADIO],
  );
});

story("an invite for Bluetooth finds no adapter, and pairs once there is one", async (scope) => {
  const desktop = await Desktop.start(scope);
  const phone = await Phone.start(scope, { args: [] });
  const bluetooth = await Bluetooth.start(desktop, phone, { adapter: false });
  const { page } = await unpaired(scope, { desktop, phone, env: { QUILM_TRANSPORT: "ble" } });

  await phone.order("invite");
  await page.invoke("command", { cmd: { cmd: "pair_text", text: (await phone.report("invite")).text } });
  await page.view("bluetooth", "no Bluetooth adapter");
  // The pairing under way is the state that the pairing screen shows, over the missing adapter.
  await page.see(".info", EN.w_waiting_pair);

  await bluetooth.stopBluez();
  await bluetooth.startBluez();
  await phone.report("paired");
  await page.see(".tabbar");
  await page.view("bluetooth", "");
});
