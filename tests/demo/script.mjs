// What the simulated phone holds and does in the demo.
import { Phone } from "../e2e/support/index.mjs";

export const FRIEND = { name: "Ada Lindqvist", number: "+14155550100" };
export const CALLER = { name: "Bruno Okafor", number: "+14155550101" };
export const TEXT = "I got us the table by the window 🎉";
export const ANSWER = "Lovely, see you at seven!";
export const FILE = { name: "Holiday.zip", size: 30_000_000 };

export async function startPhone(scope) {
  const phone = await Phone.start(scope);
  await phone.order("load_small");
  await phone.order("library", { photos: 60, videos: 6, files: 8 });
  await phone.order("on_send", { reply: ANSWER });
  return phone;
}

/** The code in two halves, as a phone shows it. */
export const shownCode = (phone) => phone.code.replace(/^.{4}/, "$&-");

export const sendText = (phone) => phone.order("text", { from: FRIEND.number, body: TEXT });
export const ring = (phone) => phone.order("ring", { num: CALLER.number });
export const offerFile = (phone) => phone.order("offer", { files: [FILE] });
