import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

import { EN, open, paired, story } from "../e2e/support/index.mjs";
import { panel } from "../e2e/support/panel.mjs";
import { buildSetting, UpdateSite } from "../e2e/support/update_site.mjs";
import { PATIENCE_MS } from "../e2e/support/wait.mjs";

const ADA = "+14155550100";
// The program asks for the first time a minute after it starts.
const FIRST_CHECK_MS = PATIENCE_MS + 60_000;
const ANNOUNCEMENT = {
  summary: EN.w_update_t.replace("%s", "2.0"),
  body: EN.w_update_btn,
  actions: { default: EN.app_name },
};

const read = (file) => {
  try {
    return readFileSync(file, "utf8");
  } catch {
    return "";
  }
};

/** A browser that writes down what it is asked to show, as the desktop's handler of web addresses. */
function installBrowser(desktop) {
  const browser = desktop.write("bin/browser", '#!/bin/sh\necho "$@" >>"$HOME/browsed"\n', { mode: 0o755 });
  desktop.write(
    ".local/share/applications/browser.desktop",
    `[Desktop Entry]\nType=Application\nName=Browser\nExec=${browser} %u\n`,
  );
  desktop.write(".config/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=browser.desktop\n");
  // The program starts the system's opener, whatever comes first in its search path.
  desktop.write("bin/xdg-open", '#!/bin/sh\necho "$@" >>"$HOME/browsed-wrongly"\n', { mode: 0o755 });
}

story(
  "a newer version is announced once, across a restart, by a toast that opens its page",
  async (scope) => {
    const site = await UpdateSite.start(scope);
    site.document = { clients: { windows: { version: " 2.0 ", status: "live" }, android: { version: "9" } } };
    const { desktop, notifications } = await panel(scope);
    installBrowser(desktop);
    Object.assign(desktop.env, site.env);
    let { page, phone, program } = await paired(scope, { desktop });

    const announced = await notifications.toast(ANNOUNCEMENT, FIRST_CHECK_MS);
    const told = desktop.path(".local/share/com.quilmapp.windows/update_told");
    await program.until("the announcement to be noted", () => read(told) === "2.0");
    await notifications.press(announced, EN.app_name);
    const page_address = buildSetting("QUILM_DOWNLOAD_PAGE");
    await program.until("the download page", () => read(desktop.path("browsed")) === `${page_address}\n`);
    assert.equal(read(desktop.path("browsed-wrongly")), "");

    assert.equal(await program.stop(), 0);
    const shownBefore = notifications.shown.length;
    ({ program, page } = await open(scope, desktop));
    await program.logged(/update: 2\.0$/, FIRST_CHECK_MS);
    // Toasts are shown in order, so a text's toast shows that no other came before it.
    await page.view("link", { serving: true });
    await page.click("#tbx");
    await page.until(() => document.hidden);
    await phone.order("text", { from: ADA, body: "Did you update?" });
    await notifications.toast({ body: "Did you update?" });
    assert.deepEqual(
      notifications.shown.slice(shownBefore).map((toast) => toast.body),
      ["Did you update?"],
    );

    const path = "/v1/app/android/latest";
    assert.deepEqual(site.asked, [path, path]);
    assert.deepEqual(new Set(site.hosts), new Set([`${buildSetting("QUILM_UPDATE_HOST")}:443`]));
  },
);
