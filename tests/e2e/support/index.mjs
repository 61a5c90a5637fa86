import { Bluetooth } from "./bluetooth.mjs";
import { Desktop } from "./desktop.mjs";
import { Phone } from "./phone.mjs";
import { Program } from "./program.mjs";
import { Scope } from "./scope.mjs";

export { Child } from "./child.mjs";
export { EN } from "./page.mjs";
export { BUILD, ROOT } from "./paths.mjs";
export { story } from "./story.mjs";
export { Tray } from "./tray.mjs";
export { eventually, matches } from "./wait.mjs";
export { PHONE_RADIO } from "./bluetooth.mjs";
export { Bluetooth, Desktop, Phone, Program, Scope };

/** Starts the program on `desktop`, and takes hold of its page. */
export async function open(scope, desktop, options) {
  const program = new Program(scope, desktop, options);
  return { program, page: await program.attach(options) };
}

/** A program at its pairing screen and a phone with a few rows. What is not handed in is started. */
export async function unpaired(scope, { desktop, phone, ...options } = {}) {
  desktop ??= await Desktop.start(scope);
  if (!phone) {
    phone = await Phone.start(scope);
    await phone.order("load_small");
  }
  return { desktop, phone, ...(await open(scope, desktop, options)) };
}

export async function typeCode(page, code) {
  await page.fill("#code", code);
  await page.press("Enter");
}

/** As `unpaired`, but paired by the code and serving. */
export async function paired(scope, options) {
  const all = await unpaired(scope, options);
  await typeCode(all.page, all.phone.code);
  await all.page.view("link", { serving: true });
  await all.page.see(".tabbar");
  return all;
}

/**
 * A program paired over Bluetooth by the text of the phone's invite, and serving. With `lan` the phone is on
 * the local network too and the program uses both transports; without, the program uses Bluetooth alone.
 */
export async function pairedOverBluetooth(scope, { desktop, lan = false } = {}) {
  desktop ??= await Desktop.start(scope);
  const phone = await Phone.start(scope, lan ? {} : { args: [] });
  await phone.order("load_small");
  const bluetooth = await Bluetooth.start(desktop, phone);
  const env = lan ? {} : { QUILM_TRANSPORT: "ble" };
  const { program, page } = await open(scope, desktop, { env });
  await phone.order("invite");
  // Without its addresses, an invite is one for Bluetooth alone.
  const { text } = await phone.report("invite");
  const invite = text.replace(/^bridgepair:lan1:([^:]+:[^:]+):.*$/, "bridgepair:v1:$1");
  await page.invoke("command", { cmd: { cmd: "pair_text", text: invite } });
  await phone.report("link_up", { over: "bluetooth" });
  await phone.report("serving");
  await page.view("link", { serving: true, path: { ble: true } });
  return { desktop, phone, bluetooth, program, page, env };
}
