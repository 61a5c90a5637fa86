// How the pages tell whether two phone numbers are the same, without knowing the phone's country.

const MATCHED_DIGITS = 9;

/** The digits of a text in ASCII, Arabic-Indic and Persian ones included. */
export function digits(text: string): string {
  // A loop, as this runs for every number of thousands of contacts before the first drawing.
  let kept = "";
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    if (code >= 0x30 && code <= 0x39) {
      kept += text[i];
    } else if ((code >= 0x660 && code <= 0x669) || (code >= 0x6f0 && code <= 0x6f9)) {
      // Both runs of ten start at a multiple of 16.
      kept += String(code % 16);
    }
  }
  return kept;
}

/** Equal for the national and the international form of a number; empty for a text without digits. */
export function matchKey(number: string): string {
  return digits(number).slice(-MATCHED_DIGITS);
}

export function sameNum(a: string, b: string): boolean {
  const key = matchKey(a);
  return key !== "" && key === matchKey(b);
}

/** The page's key of a conversation. */
export function keyOf(number: string): string {
  return digits(number).replace(/^0+/, "");
}

export function hasLetter(text: string): boolean {
  return /\p{L}/u.test(text);
}

/** False for a sender's name such as "Bank24": a text or a call to it would go to its digits, or nowhere. */
export function isNumber(address: string): boolean {
  return !hasLetter(address) && digits(address) !== "";
}

/** A text without the characters that the keypad does not take. */
export function dialable(text: string): string {
  return text.replace(/[^\d+*#\s٠-٩۰-۹]/g, "");
}
