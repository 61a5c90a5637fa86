// Pictures of every screen of the window, in light and dark and in three languages, for people to look at.
import { rmSync } from "node:fs";
import { join } from "node:path";

import { Desktop, unpaired } from "../e2e/support/index.mjs";
import { chooseLanguage, startPhone, visitPairing, visitWindow } from "../ui/window/screens.mjs";

const LANGUAGES = ["en", "fa", "zh"];
const THEMES = ["light", "dark"];

export async function takeScreenshots(scope, folder) {
  const desktop = await Desktop.start(scope);
  await desktop.startSound();
  const stage = await unpaired(scope, { desktop, phone: await startPhone(scope) });
  const { page } = stage;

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
  console.log(`${pictures} screenshots are in ${folder}`);
}
