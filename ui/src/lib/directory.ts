import type { Contact, LabelledNumber } from "../bridge/views";
import { loc } from "./i18n";
import { digits, matchNumber } from "./numbers";

export interface ContactNumber {
  contact: Contact;
  number: string;
  digits: string;
}

/**
 * The phone's contacts, indexed so that finding one by number does not walk thousands of them. Each index is
 * made when first asked: several copies may come in quick succession, as at start, and only the last is read.
 */
export class Directory {
  private numberList?: ContactNumber[];
  private numberIndex?: Map<number, Contact>;
  private sorted?: { locale: string; contacts: Contact[] };

  constructor(private readonly contacts: readonly Contact[]) {}

  private get numbers(): ContactNumber[] {
    this.numberList ??= this.contacts.flatMap((contact) =>
      contact.p.map(([number]) => ({ contact, number, digits: digits(number) })),
    );
    return this.numberList;
  }

  private get byNumber(): Map<number, Contact> {
    if (!this.numberIndex) {
      const index = new Map<number, Contact>();
      // Indexed loops: at start this runs uncompiled, where for-of walks an iterator and forEach calls a function
      // for each of thousands of numbers. From the last number to the first, so that the first contact to hold
      // a number is the one that stays, without asking the map first.
      const contacts = this.contacts;
      for (let i = contacts.length - 1; i >= 0; --i) {
        const contact = contacts[i] as Contact;
        const numbers = contact.p;
        for (let j = numbers.length - 1; j >= 0; --j) {
          const key = matchNumber((numbers[j] as LabelledNumber)[0]);
          if (key >= 0) {
            index.set(key, contact);
          }
        }
      }
      this.numberIndex = index;
    }
    return this.numberIndex;
  }

  indexNumbers(): void {
    void this.byNumber;
  }

  byId(id: string): Contact | undefined {
    return this.contacts.find((contact) => contact.id === id);
  }

  contactOf(number: string): Contact | undefined {
    return this.byNumber.get(matchNumber(number));
  }

  nameOf(number: string): string | undefined {
    return this.contactOf(number)?.n;
  }

  photoOf(number: string): string | null | undefined {
    return this.contactOf(number)?.ph;
  }

  /** The contacts whose name or one of whose numbers holds the search text, sorted by name. */
  search(text: string): Contact[] {
    const name = text.trim().toLowerCase();
    const byNumber = new Set(this.numbersHolding(digits(text)).map((entry) => entry.contact));
    return this.byName().filter((contact) => byNumber.has(contact) || contact.n.toLowerCase().includes(name));
  }

  /** The numbers to offer for a recipient that is being typed. */
  suggest(text: string): ContactNumber[] {
    const name = text.trim().toLowerCase();
    if (!name) {
      return [];
    }
    const byNumber = new Set(this.numbersHolding(digits(text)));
    return this.numbers.filter(
      (entry) => byNumber.has(entry) || entry.contact.n.toLowerCase().includes(name),
    );
  }

  /** The number to offer for what the keypad holds: one that starts with it, else one that contains it. */
  dialMatch(dialled: string): ContactNumber | undefined {
    const typed = dialled.length < 2 ? "" : digits(dialled);
    const holding = this.numbersHolding(typed);
    return holding.find((entry) => entry.digits.startsWith(typed)) ?? holding[0];
  }

  private numbersHolding(typed: string): ContactNumber[] {
    return typed ? this.numbers.filter((entry) => entry.digits.includes(typed)) : [];
  }

  private byName(): Contact[] {
    const locale = loc();
    if (this.sorted?.locale !== locale) {
      const { compare } = new Intl.Collator(locale);
      this.sorted = { locale, contacts: [...this.contacts].sort((a, b) => compare(a.n, b.n)) };
    }
    return this.sorted.contacts;
  }
}
