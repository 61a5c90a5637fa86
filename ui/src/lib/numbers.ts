// How the pages tell whether two phone numbers are the same, without knowing the phone's country.

const MATCHED_DIGITS = 9;
const ASCII_TAIL = new RegExp(`^[0-9]{${MATCHED_DIGITS}}$`);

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

/**
 * A number's key: equal for the national and the international form of a number, made of its last nine digits
 * and their count, which keeps "0123" apart from "123"; -1 for a text without digits. A number rather than a
 * string, as the contacts' index makes thousands of them before the first drawing.
 */
export function matchNumber(number: string): number {
  // This runs uncompiled, where built-in functions are quicker than a loop: most numbers end in ASCII digits.
  const tail = number.slice(-MATCHED_DIGITS);
  if (ASCII_TAIL.test(tail)) {
    return Number(tail) * 10 + MATCHED_DIGITS;
  }
  // Not destructured, which walks an iterator when cold, and with the ASCII digits tried in line, as each call
  // of a function costs more than the test it makes.
  let value = 0;
  let scale = 1;
  let count = 0;
  for (let i = number.length - 1; i >= 0 && count < MATCHED_DIGITS; --i) {
    const code = number.charCodeAt(i);
    const digit = code >= 0x30 && code <= 0x39 ? code - 0x30 : code < 0x80 ? -1 : digitValue(code);
    if (digit >= 0) {
      value += digit * scale;
      scale *= 10;
      ++count;
    }
  }
  return count === 0 ? -1 : value * 10 + count;
}

export function sameNum(a: string, b: string): boolean {
  const key = matchNumber(a);
  return key >= 0 && key === matchNumber(b);
}

/** The page's key of a conversation. */
export function keyOf(number: string): string {
  return digits(number).replace(/^0+/, "");
}

export function hasLetter(text: string): boolean {
  // ASCII first: most names and every number are ASCII, and the letter class of all scripts is costly to build
  // when first used, which is before the first drawing.
  let ascii = true;
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    const lower = code | 0x20;
    if (lower >= 0x61 && lower <= 0x7a) {
      return true;
    }
    ascii &&= code < 0x80;
  }
  return !ascii && /\p{L}/u.test(text);
}

/** False for a sender's name such as "Bank24": a text or a call to it would go to its digits, or nowhere. */
export function isNumber(address: string): boolean {
  return !hasLetter(address) && digits(address) !== "";
}

/** A text without the characters that the keypad does not take. */
export function dialable(text: string): string {
  return text.replace(/[^\d+*#\s٠-٩۰-۹]/g, "");
}
