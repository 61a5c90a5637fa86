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
export { Desktop, Phone, Program, Scope };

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
