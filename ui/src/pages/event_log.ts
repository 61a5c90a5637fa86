// Showing and saving the program's event log.
import { api } from "../bridge/api";
import { render } from "../frame/redraw";
import { S } from "../frame/state";
import { T } from "../lib/i18n";
import { toast } from "../overlays/toast";

export function logFileName(now: Date): string {
  return `Quilm-log-${now.toISOString().replace(/\..*/, "").replace(/[T:]/g, "-")}`;
}

function tellFailure(error: unknown): void {
  toast(error instanceof Error ? error.message : String(error));
}

export async function showLog(): Promise<void> {
  try {
    S.log = await api.log();
    render();
  } catch (error) {
    tellFailure(error);
  }
}

export async function saveLogFile(): Promise<void> {
  try {
    await api.saveLog(logFileName(new Date()), await api.log());
    toast(T("w_log_saved"));
  } catch (error) {
    tellFailure(error);
  }
}
