import assert from "node:assert/strict";
import { join } from "node:path";

import puppeteer from "puppeteer-core";

import { Child } from "./child.mjs";
import { Page } from "./page.mjs";
import { BUILD, TWO_NETWORKS } from "./paths.mjs";
import { PATIENCE_MS } from "./wait.mjs";

// The network is ours alone, so every port is free.
let nextDebuggingPort = 9222;

/** The real program. One that still runs when its scope ends must quit cleanly, with no error in its page. */
export class Program extends Child {
  #scope;
  #port;
  #endExpected = false;

  constructor(scope, desktop, { env = {} } = {}) {
    assert(process.env.QUILM_PHONE_NETWORK, "the program searches its network: run this inside two-networks");
    const port = nextDebuggingPort++;
    super(scope, "quilm", [TWO_NETWORKS, "--plain", join(BUILD, "quilm")], {
      env: {
        ...desktop.env,
        // Chromium refuses to start its sandbox as root.
        ...(process.getuid() === 0 && { QTWEBENGINE_DISABLE_SANDBOX: "1" }),
        QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
        QUILM_LOG: "debug,qt=warn",
        ...env,
      },
    });
    this.#scope = scope;
    this.#port = port;
    scope.defer(() => this.#checkEnd());
  }

  /** Takes hold of its page, once that has been drawn. With `motion` the page keeps its animations. */
  async attach({ motion = false } = {}) {
    const browserURL = `http://127.0.0.1:${this.#port}`;
    await this.logged(/^DevTools listening/);
    const browser = await puppeteer.connect({
      browserURL,
      defaultViewport: null,
      protocolTimeout: PATIENCE_MS,
    });
    this.#scope.defer(() => browser.disconnect());
    const loaded = async () => (await browser.pages()).find((tab) => tab.url().endsWith("/index.html"));
    const page = new Page(this.#scope, this, await this.until("its page", loaded));
    if (!motion) {
      await page.raw.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
    }
    await page.see("#app > *");
    return page;
  }

  ended() {
    this.#endExpected = true;
    return super.ended();
  }

  async #checkEnd() {
    if (this.running || !this.#endExpected) {
      assert(this.running, `the program ended by itself (${this.status})`);
      assert.equal(await this.stop(), 0, "the program did not quit cleanly");
    }
    // The log also has the errors from before the page was attached.
    const uncaught = this.log.filter((line) => line.includes("pages: Uncaught"));
    assert.deepEqual(uncaught, [], "the page had an uncaught error");
  }
}
