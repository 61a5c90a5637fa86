// Deleting texts: the question says where a deletion takes effect, and that is what then happens.
import { api } from "../bridge/api";
import type { DeletionReach } from "../bridge/commands";
import type { Link } from "../bridge/views";
import { goBack } from "../frame/navigation";
import { S } from "../frame/state";
import { T, type TextKey } from "../lib/i18n";
import { confirmDanger } from "../overlays/questions";
import { toast } from "../overlays/toast";

type Kind = "text" | "conv";

interface Deletion {
  explanation: TextKey;
  reach: DeletionReach;
}

const HERE_ONLY: Deletion = { explanation: "w_del_here", reach: { sim: false, here: true } };

export function deletionOf(kind: Kind, link: Pick<Link, "sms_deletes" | "sms_shared"> | null): Deletion {
  if (link?.sms_deletes) {
    const place = link.sms_shared ? "both" : "android";
    return { explanation: `delete_${kind}_${place}`, reach: { sim: true, here: false } };
  }
  return link?.sms_shared
    ? { explanation: `delete_${kind}_everywhere`, reach: { sim: false, here: false } }
    : HERE_ONLY;
}

function askDelete(kind: Kind, { explanation }: Deletion): Promise<boolean> {
  return confirmDanger({ title: T(`delete_${kind}_q`), text: T(explanation), ok: T("delete") });
}

export async function deleteText(id: string): Promise<void> {
  const neverLeft = S.thread.some((text) => text.id === id && text.status === "failed");
  const deletion = neverLeft ? HERE_ONLY : deletionOf("text", S.link);
  if (await askDelete("text", deletion)) {
    api.cmd({ cmd: "delete_sms", id, ...deletion.reach });
  }
}

export async function deleteConversation(peer: string): Promise<void> {
  const deletion = deletionOf("conv", S.link);
  if (await askDelete("conv", deletion)) {
    if (S.peer === peer) {
      goBack();
    }
    api.cmd({ cmd: "delete_thread", peer, ...deletion.reach });
  }
}

/** Said once, so that nobody believes that texts deleted here are gone from the phone too. */
export function tellDeleteRefused(): void {
  if (S.link?.sms_del_refused && localStorage.getItem("del_refused") === null) {
    localStorage.setItem("del_refused", "1");
    toast(T("delete_refused"));
  }
}
