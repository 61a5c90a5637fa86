// The real program and the simulated phone, on private networks and with a throw-away home folder.
//   main.mjs                      plays with the user on their screen, or by itself without one
//   main.mjs --screenshots DIR    pictures every screen in light and dark, in English, Persian and Chinese
import { join, resolve } from "node:path";
import { parseArgs } from "node:util";

import { BUILD, Scope } from "../e2e/support/index.mjs";
import { playByItself } from "./by_itself.mjs";
import { takeScreenshots } from "./screenshots.mjs";
import { playWithUser, usersDesktop } from "./with_user.mjs";

const { values } = parseArgs({ options: { screenshots: { type: "string" } } });

await Scope.run((scope) => {
  if (values.screenshots) {
    return takeScreenshots(scope, resolve(process.env.QUILM_CALLER_DIR ?? "", values.screenshots));
  }
  const env = usersDesktop();
  return env ? playWithUser(scope, env) : playByItself(scope, join(BUILD, "demo"));
});
