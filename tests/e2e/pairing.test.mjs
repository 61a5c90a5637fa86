import assert from "node:assert/strict";

import { EN, story, typeCode, unpaired } from "./support/index.mjs";

story("a wrong code is refused, and the right one then pairs", async (scope) => {
  const { page, phone } = await unpaired(scope);
  await phone.order("code", { code: "YAAD6ERC" });

  await typeCode(page, phone.code);
  await page.see(".err", EN.err_wrong_code);

  await typeCode(page, "yaad-6erc");
  await phone.report("paired");
  await page.openTab("contacts");
  await page.see(".row", "Ada Lindqvist");

  await page.openTab("settings");
  await page.click("#forget");
  await page.press("Shift", "Tab");
  await page.see("#sheet :focus", EN.cancel);
  await page.press("Enter");
  await page.gone("#sheet");
  assert.equal((await page.view("link")).paired, true, "Enter on Cancel forgot the phone");

  await page.click("#forget");
  await page.click("#sheet [data-ok]");
  await page.see("#code");
});

story("a picture of the phone's QR code pairs, and another picture does not", async (scope) => {
  const { desktop, page, phone } = await unpaired(scope);
  const choose = async (file) => {
    await page.click("#choose");
    const dialog = await desktop.window("^Open$");
    await desktop.run("xdotool", "windowfocus", "--sync", dialog, "type", file);
    await desktop.run("xdotool", "key", "Return");
  };

  await page.screenshot(desktop.path("other.png"));
  await choose(desktop.path("other.png"));
  await page.see(".err", EN.w_no_code_in_pic);

  await phone.order("invite");
  await choose(desktop.write("code.png", (await phone.report("invite")).png, "base64"));
  await phone.report("paired");
  await page.openTab("messages");
  await page.see(".row", "Perfect, I'll book a table.");
});
