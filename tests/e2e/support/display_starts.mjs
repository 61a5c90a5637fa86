// Starts many desktops at once, each on networks of its own as the tests do, and counts those whose display
// did not come up. Displays that start side by side must not disturb each other.
//
//   node tests/e2e/support/display_starts.mjs [ROUNDS] [AT_ONCE]
import { execFile } from "node:child_process";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { Desktop } from "./desktop.mjs";
import { TWO_NETWORKS } from "./paths.mjs";
import { Scope } from "./scope.mjs";

const ONE = "--one";

async function startOne() {
  await Scope.run(async (scope) => {
    const desktop = await Desktop.start(scope);
    // It answers: the keyboard is there too, else the display would have ended.
    await desktop.run("xdotool", "getdisplaygeometry");
  });
}

async function startMany(rounds, atOnce) {
  const script = fileURLToPath(import.meta.url);
  // By the error that they ended with: how many starts failed so, and the output of the first.
  const failures = new Map();
  let failed = 0;
  for (let round = 0; round < rounds; ++round) {
    const starts = Array.from({ length: atOnce }, () =>
      promisify(execFile)(TWO_NETWORKS, ["node", script, ONE]).catch((error) => error),
    );
    for (const result of await Promise.all(starts)) {
      if (result instanceof Error) {
        ++failed;
        const reason = result.stderr?.match(/^\w*Error: .*/m)?.[0] ?? result.message;
        const { count = 0, output = result.stderr } = failures.get(reason) ?? {};
        failures.set(reason, { count: count + 1, output });
      }
    }
  }
  for (const [reason, { count, output }] of failures) {
    console.log(`${count} × ${reason}`);
    console.error(output);
  }
  console.log(JSON.stringify({ starts: rounds * atOnce, failed }));
}

if (process.argv[2] === ONE) {
  await startOne();
} else {
  await startMany(Number(process.argv[2] ?? 100), Number(process.argv[3] ?? 6));
}
