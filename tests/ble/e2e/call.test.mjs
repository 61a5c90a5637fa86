import assert from "node:assert/strict";

import { Desktop, EN, eventually, pairedOverBluetooth, story } from "../../e2e/support/index.mjs";
import { Room } from "../../e2e/support/room.mjs";

story("a call carries voice both ways over Bluetooth", async (scope) => {
  const desktop = await Desktop.start(scope);
  const room = await Room.start(desktop);
  const { bluetooth, page, phone } = await pairedOverBluetooth(scope, { desktop });

  await phone.order("ring", { num: "+14155550100" });
  await page.click("#accept");
  await phone.report("call_on");
  await page.see(".pathchip", EN.w_bluetooth);

  await room.speak(700);
  await phone.order("speak", { tone: 0 });
  await phone.report("hearing", { hz: 700, level: (level) => level > 1000 });
  await phone.order("speak", { tone: 440 });
  await eventually("the speaker at 440 Hz", async () => (await room.speakerFrequency()) === 440);

  // The phone offers its Wi-Fi path, but the computer cannot reach it, so all of it went by the audio values.
  const link = await page.view("link", { path: { ble: true, lan: false } });
  assert.equal(link.path.carrying, false);
  assert(bluetooth.all("written", { on: "audio" }).length > 0);
  assert(phone.reports.some(({ ev }) => ev === "ble_audio"));
});
