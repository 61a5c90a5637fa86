import { Desktop } from "./desktop.mjs";
import { Notifications } from "./notifications.mjs";
import { Tray } from "./tray.mjs";

/** A desktop with what a panel brings: a notification server, and a notification area for tray icons. */
export async function panel(scope, options) {
  const desktop = await Desktop.start(scope, options);
  const [notifications, tray] = await Promise.all([
    Notifications.start(scope, desktop),
    Tray.start(scope, desktop),
  ]);
  return { desktop, notifications, tray };
}
