import { api } from "../bridge/api";
import { html, type Html } from "../lib/html";
import { hasLetter } from "../lib/numbers";
import { ICON } from "./icons";

const GRADS = ["#FF998C,#FF6B87", "#808CFF,#A07AFF", "#5EE3B5,#3BA8FF", "#FFC46B,#FF8A5C", "#FA8CD9,#AB73FA"];
const GREY = "#8F94A6,#5C6175";
const FNV_BASIS = 2166136261;
const FNV_PRIME = 16777619;
const NON_JOINER = "\u200C";
const ROW_SIZE = 44;

const utf8 = new TextEncoder();

/** A name has the same colours everywhere and in every run; a bare number is grey. */
export function gradOf(key: string): string {
  if (!hasLetter(key)) {
    return GREY;
  }
  const bytes = utf8.encode(key);
  let hash = FNV_BASIS;
  for (let i = 0; i < bytes.length; ++i) {
    hash = Math.imul(hash ^ (bytes[i] as number), FNV_PRIME) >>> 0;
  }
  return GRADS[hash % GRADS.length] ?? GREY;
}

/** The letters that begin the words of a name, in order. */
function wordStarts(name: string): readonly string[] {
  if (!/^[\x00-\x7f]*$/.test(name)) {
    return name.match(/(?<!\S)\p{L}/gu) ?? [];
  }
  // The letter class of all scripts is costly to build when first used, which is before the first drawing.
  return name.match(/(?<![^\t-\r ])[A-Za-z]/g) ?? [];
}

export function initialsOf(name: string): string {
  const [first = "", second = ""] = wordStarts(name);
  const isAscii = (letter: string) => letter < "\x80";
  if (!second || isAscii(first) !== isAscii(second)) {
    return first.toUpperCase();
  }
  // Kept apart, because two letters of a joining script would read as the start of a word.
  return isAscii(first) ? (first + second).toUpperCase() : first + NON_JOINER + second;
}

export interface Person {
  name: string | null | undefined;
  photo: string | null | undefined;
  number?: string;
}

export function avatar({ name, photo, number }: Person, size = ROW_SIZE): Html {
  const gradient = `linear-gradient(135deg,${gradOf(name || number || "?")})`;
  const image = photo ? `url("${api.photo(photo)}"),${gradient}` : gradient;
  return html`
    <div class="avatar" style="--s:${size}px;background-image:${image}" aria-hidden="true">
      ${!photo && (initialsOf(name ?? "") || ICON.person)}
    </div>
  `;
}
