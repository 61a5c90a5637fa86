import assert from "node:assert/strict";

import { open, paired, Program, story, unpaired } from "./support/index.mjs";

const ADA = "+14155550100";

story("a signal saves the state, and the next start finds the phone by itself", async (scope) => {
  let { desktop, phone, program, page } = await paired(scope);

  for (const signal of ["SIGTERM", "SIGINT"]) {
    // Saves are spaced out: right after the one that a text causes, its being read is in memory only.
    await page.openTab("messages");
    await phone.order("text", { from: ADA, body: signal });
    await phone.received("ack");
    await page.invoke("command", { cmd: { cmd: "read", peer: ADA } });
    await page.view("threads", { 0: { last: signal, unread: 0 } });
    assert.equal(await program.stop(signal), 0);

    await phone.order("away");
    ({ program, page } = await open(scope, desktop));
    await page.openTab("messages");
    await page.see(".row", signal);
    assert.equal((await page.view("threads"))[0].unread, 0);

    await phone.order("back");
    await page.view("link", { serving: true });
  }
});

story("a second launch brings back the window that was closed, and ends", async (scope) => {
  const { desktop, page } = await unpaired(scope);
  await page.fill("#code", "ABCD");
  const window = await desktop.window("^Quilm$");

  await page.click("#tbx");
  await page.until(() => document.hidden);
  assert.deepEqual(await desktop.windows("^Quilm$"), []);

  assert.equal(await new Program(scope, desktop).ended(), 0);
  assert.equal(await desktop.window("^Quilm$"), window);
  await page.until(() => !document.hidden && document.querySelector("#code").value === "ABCD");
});
