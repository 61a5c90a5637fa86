import assert from "node:assert/strict";

import { Desktop, paired, story } from "./support/index.mjs";

/** While the keyring is locked the runtime keeps asking it, so stopping the keyring stalls the runtime. */
async function startLockedKeyring(desktop) {
  const password = desktop.write("password", "sesame");
  const daemon = 'exec gnome-keyring-daemon --foreground --unlock --components=secrets <"$0"';
  const keyring = desktop.launch("keyring", ["sh", "-c", daemon, password]);
  const lock = () =>
    desktop.run(
      ...["dbus-send", "--print-reply", "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets"],
      ...["org.freedesktop.Secret.Service.Lock", "array:objpath:/org/freedesktop/secrets/collection/login"],
    );
  await keyring.until("its lock", async () => (await lock().catch(String)).includes('object path "/org'));
  return keyring;
}

story("the window outlasts a runtime that does not answer", async (scope) => {
  const desktop = await Desktop.start(scope);
  const keyring = await startLockedKeyring(desktop);
  const { page } = await paired(scope, { desktop });
  const timeOut = () => page.view("link", (link) => link === null);
  const whileStalled = async (act) => {
    process.kill(keyring.pid, "SIGSTOP");
    await timeOut();
    await act();
    await timeOut();
    process.kill(keyring.pid, "SIGCONT");
  };

  await page.openTab("messages");
  await page.see(".row", "Ada Lindqvist");
  await whileStalled(async () => {
    await page.click(".row", "Ada Lindqvist");
    // The first waits for the runtime, and must not hold up the second.
    const answeredFirst = await page.raw.evaluate(() =>
      Promise.race(["files_show", "screen_locked"].map((name) => quilmShell.invoke(name).then(() => name))),
    );
    assert.equal(answeredFirst, "screen_locked");
  });
  await page.see(".msg", "Perfect, I'll book a table.");

  await whileStalled(() => page.raw.reload());
  await page.see(".tabbar");
});
