// How the pages tell whether two phone numbers are the same, without knowing the phone's country.

const MATCHED_DIGITS = 9;

/** The value of an ASCII, Arabic-Indic or Persian digit, or -1 for any other character. */
function digitValue(code: number): number {
  if (code >= 0x30 && code <= 0x39) {
    return code - 0x30;
  }
  // Both runs of ten start at a multiple of 16.
  return (code >= 0x660 && code <= 0x669) || (code >= 0x6f0 && code <= 0x6f9) ? code % 16 : -1;
}

/** The digits of a text in ASCII, Arabic-Indic and Persian ones included. */
export function digits(text: string): string {
  // A loop, as this runs for every number of thousands of contacts before the first drawing.
  let kept = "";
  for (let i = 0; i < text.length; ++i) {
    const digit = digitValue(text.charCodeAt(i));
    if (digit >= 0) {
      kept += String(digit);
    }
  }
  return kept;
}

/** Equal for the national and the international form of a number; empty for a text without digits. */
export function matchKey(number: string): string {
  return digits(number).slice(-MATCHED_DIGITS);
}

/**
 * The same key as a number, for the contacts' index, where thousands of keys made as strings cost milliseconds
 * at start. Its last decimal is the count of digits, which keeps "0123" apart from "123"; -1 when there is none.
 */
export function matchNumber(number: string): number {
  let [value, scale, count] = [0, 1, 0];
  for (let i = number.length - 1; i >= 0 && count < MATCHED_DIGITS; --i) {
    const digit = digitValue(number.charCodeAt(i));
    if (digit >= 0) {
      value += digit * scale;
      scale *= 10;
      ++count;
    }
  }
  return count === 0 ? -1 : value * 10 + count;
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
