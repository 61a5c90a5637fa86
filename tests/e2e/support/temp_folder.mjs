import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

/** A new folder that goes with its scope. Another process removes it, so it also goes if this one is killed. */
export function tempFolder(scope) {
  const folder = mkdtempSync(join(tmpdir(), "quilm-"));
  const remover = spawn("sh", ["-c", 'read _; rm -rf "$0" || { sleep 1; rm -rf "$0"; }', folder], {
    detached: true,
    stdio: ["pipe", "ignore", "ignore"],
  });
  scope.defer(() => {
    remover.stdin.end();
    return once(remover, "exit");
  });
  return folder;
}
