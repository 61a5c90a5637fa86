import assert from "node:assert/strict";

import { EN, open, pairedOverBluetooth, PHONE_RADIO, story } from "../../e2e/support/index.mjs";
import { loggedAfter, processorShare, timeOf } from "./program_log.mjs";

const UNAVAILABLE = /bluetooth unavailable: /;

story("Bluetooth starts only at its deadline, and loses cleanly to a LAN link", async (scope) => {
  const paired = await pairedOverBluetooth(scope, { lan: true });
  const { bluetooth, desktop, phone } = paired;

  // Once found on the local network, the phone is given 8 s there before Bluetooth is tried too. Bluetooth
  // does not find it, so that the local network wins however soon Bluetooth starts.
  bluetooth.order("vanish", { address: PHONE_RADIO });
  assert.equal(await paired.program.stop(), 0);
  const { program, page } = await open(scope, desktop);
  await phone.report("link_up", { over: "lan" });
  await phone.report("serving");
  bluetooth.forget();

  await phone.order("away");
  const gone = await program.logged(/link: gone/);
  const looking = await loggedAfter(program, gone, /link: looking over Bluetooth too/);
  // The log's times are cut to the millisecond, and come from another clock than the deadline.
  const waited = timeOf(looking) - timeOf(gone);
  assert(waited >= 8000 - 50, `Bluetooth was tried after ${waited} ms`);
  await bluetooth.report("scanning");

  await phone.order("back");
  await phone.report("link_up", { over: "lan" });
  await bluetooth.report("scan_stopped");
  await phone.report("serving");
  await page.view("link", { serving: true, path: { lan: true, ble: false } });
  await page.view("bluetooth", "");
  assert.deepEqual(bluetooth.all("connected"), []);
});

story("with no adapter, BlueZ or system bus, the window says so and the LAN goes on", async (scope) => {
  const paired = await pairedOverBluetooth(scope, { lan: true });
  const { bluetooth, desktop, phone } = paired;
  let { program } = paired;
  const missing = [
    {
      what: "no adapter",
      why: "no Bluetooth adapter",
      make: async () => {
        await bluetooth.stopBluez();
        await bluetooth.startBluez({ adapter: false });
      },
    },
    { what: "no BlueZ", why: "BlueZ is not running", make: () => bluetooth.stopBluez() },
    {
      what: "no system bus",
      why: /^no system bus: /,
      make: () => (desktop.env.DBUS_SYSTEM_BUS_ADDRESS = `unix:path=${desktop.path("run/no-system-bus")}`),
    },
  ];
  for (const { what, why, make } of missing) {
    assert.equal(await program.stop(), 0);
    await phone.order("away");
    await make();
    let page;
    ({ program, page } = await open(scope, desktop));
    await page.view("bluetooth", why);
    await page.see(".chip", EN.w_bt_unavailable);

    // It is looked for again every 5 s, and in between the program does next to nothing.
    const latest = program.log.findLast((line) => UNAVAILABLE.test(line));
    const first = await loggedAfter(program, latest, UNAVAILABLE);
    const share = await processorShare(program, first, () => loggedAfter(program, first, UNAVAILABLE, 4000));
    assert(share < 0.1, `with ${what}, the program took ${Math.round(share * 100)} % of a processor`);

    await phone.order("back");
    await phone.report("link_up", { over: "lan" });
    await phone.report("serving");
    await page.view("link", { serving: true, path: { lan: true } });
    await page.view("bluetooth", "");
  }
});
