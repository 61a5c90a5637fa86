import assert from "node:assert/strict";

import { EN, paired, story } from "./support/index.mjs";

const ADA = "+14155550100";

async function openConversation(page, name) {
  await page.openTab("messages");
  await page.click(".row", name);
  await page.see(".thead", name);
}

async function send(page, body) {
  await page.fill("#body", body);
  await page.press("Enter");
}

story("texts go both ways, are tried again and are deleted", async (scope) => {
  const { page, phone } = await paired(scope);

  await phone.order("text", { from: ADA, body: "Running late 🚲" });
  await page.see(".toast", "Ada Lindqvist: Running late 🚲");
  await page.see("[data-tab=messages] .dot");
  await openConversation(page, "Ada Lindqvist");
  await page.see(".msg.in:last-child", "Running late 🚲");
  await phone.received("sms_seen");

  await send(page, "No hurry");
  await phone.received("send_sms", { to: ADA, body: "No hurry" });
  await page.see(".msg.out:last-child", EN.delivered);

  await phone.order("on_send", { fail: "no_service" });
  await send(page, "Table for two");
  await phone.received("send_sms", { body: "Table for two" });
  await page.see(".msg.fail", EN.not_sent);
  await phone.order("on_send");
  await page.click(".msg.fail button", EN.try_again);
  await phone.received("send_sms", { to: ADA, body: "Table for two" });
  await page.gone(".msg.fail");
  await page.see(".msg.out:last-child", EN.delivered);
  assert.deepEqual((await page.texts(".bubble")).slice(-3), ["Running late 🚲", "No hurry", "Table for two"]);

  await page.click("#delconv");
  await page.press("Shift", "Tab");
  await page.see("#sheet :focus", EN.cancel);
  await page.press("Enter");
  await page.gone("#sheet");

  await page.hover(".msg.out:last-child");
  await page.click(".msg.out:last-child .delmsg");
  await page.click("#sheet [data-ok]");
  assert.equal((await phone.report("deleted")).texts, 1);
  await page.gone(".msg", "Table for two");
  await page.see(".msg", "No hurry");

  await page.click("#delconv");
  await page.see("#sheet :focus", EN.delete);
  await page.press("Enter");
  assert.equal((await phone.report("deleted")).texts, 5);
  await page.see(".row", "Bruno Okafor");
  await page.gone(".row", "Ada Lindqvist");
});

story("the composer takes what is typed, composed or copied, but not for a sender's name", async (scope) => {
  const { page, phone } = await paired(scope);
  const draftIs = (text) => page.until((text) => document.querySelector("#body").value === text, text);

  await page.openTab("messages");
  await page.click("#newmsg");
  await page.type("Bank24\n");
  await page.see(".composer", EN.no_reply_sender);
  assert.deepEqual(await page.texts("#body, [data-call]"), []);
  await page.click(".back");

  // A text arrives in the middle of a Chinese word.
  await openConversation(page, "Ada Lindqvist");
  const devtools = await page.raw.createCDPSession();
  const compose = (text) =>
    devtools.send("Input.imeSetComposition", {
      text,
      selectionStart: text.length,
      selectionEnd: text.length,
    });
  await compose("ni");
  await phone.order("text", { from: ADA, body: "Your code is 771204" });
  await page.see(".toast", "771204");
  await compose("nihao");
  await devtools.send("Input.insertText", { text: "你好" });
  await page.see(".msg.in", "771204");
  await page.press("Enter");
  assert.equal((await phone.received("send_sms")).body, "你好");
  await draftIs("");

  await page.raw.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new Error("refused"));
    document.execCommand = () => !(window.copyFailed = true);
  });
  await page.click("[data-otp]");
  await page.until(() => window.copyFailed);
  assert.deepEqual(await page.texts(".toast", EN.copied), []);

  await page.raw.evaluate(() => delete navigator.clipboard.writeText && delete document.execCommand);
  await page.click("[data-otp]");
  await page.see(".toast", EN.copied);
  await page.click("#body");
  await page.press("Control", "v");
  await draftIs("771204");
});
