// Pictures of every screen of the window, in light and dark and in three languages, for people to look at.
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { Desktop, open, unpaired } from "../e2e/support/index.mjs";
import { UpdateSite } from "../e2e/support/update_site.mjs";
import { PATIENCE_MS } from "../e2e/support/wait.mjs";
import { chooseLanguage, startPhone, visitPairing, visitWindow } from "../ui/window/screens.mjs";

const LANGUAGES = ["en", "fa", "zh"];
const THEMES = ["light", "dark"];
// The program asks for a newer version a minute after it starts.
const UPDATE_CHECK_MS = 60_000 + PATIENCE_MS;

/** Spoils the saved state, as a disk might, so that the next start sets it aside. */
function damageState(desktop) {
  const file = desktop.path(".local/share/com.quilmapp.windows/state.bin");
  const state = readFileSync(file);
  state[state.length - 1] ^= 0xff;
  writeFileSync(file, state);
}

export async function takeScreenshots(scope, folder) {
  const desktop = await Desktop.start(scope);
  await desktop.startSound();
  const stage = await unpaired(scope, { desktop, phone: await startPhone(scope) });
  let { page } = stage;

  rmSync(folder, { recursive: true, force: true });
  let pictures = 0;
  // The theme follows the system's, as the bridge tells it; so the same moment is pictured in both.
  const picture = async (name, code) => {
    if (!name.startsWith("toast")) {
      await page.gone(".toast");
    }
    await page.picturesLoaded();
    for (const theme of THEMES) {
      await page.raw.evaluate(
        (theme) => document.documentElement.setAttribute("data-system-theme", theme),
        theme,
      );
      await page.screenshot(join(folder, `${code}-${theme}-${name}.png`));
      ++pictures;
    }
  };

  await visitPairing(stage, LANGUAGES, picture);
  for (const code of LANGUAGES) {
    console.log(`- every screen in ${code}`);
    await chooseLanguage(page, code);
    await visitWindow(stage, code, picture);
  }

  // Last, what a start can find: the saved state spoilt, and a newer version out.
  console.log("- the notices of a new start");
  const site = await UpdateSite.start(scope);
  site.document = { clients: { windows: { version: "2.0", status: "live" } } };
  await stage.program.stop();
  damageState(desktop);
  const restarted = await open(scope, desktop, { env: site.env });
  page = restarted.page;
  await page.see(".storebox");
  for (const code of LANGUAGES) {
    await chooseLanguage(page, code);
    await picture("pairing-state-lost", code);
  }
  await restarted.program.logged(/update: 2\.0$/, UPDATE_CHECK_MS);
  await page.see(".storebox [data-update]");
  for (const code of LANGUAGES) {
    await chooseLanguage(page, code);
    await picture("pairing-update", code);
  }
  console.log(`${pictures} screenshots are in ${folder}`);
}
