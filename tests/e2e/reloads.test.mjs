import assert from "node:assert/strict";

import { paired, story } from "./support/index.mjs";

// Runs in the page. Asks for the bridge's objects with the number that a page's first request has, as a page
// loaded before this one would have: the answer comes to this one.
function askAsAPredecessor() {
  const init = 3;
  qt.webChannelTransport.send(JSON.stringify({ type: init, id: 0 }));
}

story("a page loaded again lives with the answers to its predecessor's requests", async (scope) => {
  const { page } = await paired(scope);
  await page.raw.evaluate(askAsAPredecessor);
  assert.equal((await page.view("link")).paired, true);

  // The real thing, many times over: loads that follow each other before the page has started.
  const session = await page.raw.createCDPSession();
  for (let pause = 0; pause < 150; pause += 10) {
    await session.send("Page.reload");
    await new Promise((resolve) => setTimeout(resolve, pause));
  }
  await page.see(".tabbar");
  assert.equal((await page.view("link")).paired, true);
});
