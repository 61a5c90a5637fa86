// One family of line icons on a 24 by 24 grid. Their stroke and colour come from the style sheet.
import { type Content, html, type Html } from "../lib/html";

const icon = (shapes: Content, look = "") => html`
  <svg class="icon ${look}" viewBox="0 0 24 24" aria-hidden="true">${shapes}</svg>
`;
const path = (d: string) => html`
  <path d="${d}" />
`;
const circle = (x: number, y: number, r: number) => html`
  <circle cx="${x}" cy="${y}" r="${r}" />
`;
const box = (x: number, y: number, width: number, height: number, r: number) => html`
  <rect x="${x}" y="${y}" width="${width}" height="${height}" rx="${r}" />
`;

const HANDSET = path(
  "M5.6 3.5h2.6l1.9 4.7-2.2 1.8a12.5 12.5 0 0 0 6.1 6.1l1.8-2.2 4.7 1.9v2.6" +
    "a2.1 2.1 0 0 1-2.3 2.1A15.8 15.8 0 0 1 3.5 5.8a2.1 2.1 0 0 1 2.1-2.3z",
);
const BUBBLE = path("M7 4h10a4 4 0 0 1 4 4v5.5a4 4 0 0 1-4 4h-5.5L7 21v-3.5a4 4 0 0 1-4-4V8a4 4 0 0 1 4-4z");
const COG = path(
  "M10.2 5.2 10.5 2.8 13.5 2.8 13.8 5.2 15.5 5.9 17.5 4.5 19.5 6.5 18.1 8.5 18.8 10.2 21.2 10.5 " +
    "21.2 13.5 18.8 13.8 18.1 15.5 19.5 17.5 17.5 19.5 15.5 18.1 13.8 18.8 13.5 21.2 10.5 21.2 10.2 " +
    "18.8 8.5 18.1 6.5 19.5 4.5 17.5 5.9 15.5 5.2 13.8 2.8 13.5 2.8 10.5 5.2 10.2 5.9 8.5 4.5 6.5 6.5" +
    " 4.5 8.5 5.9z",
);
const MICROPHONE = [box(9, 3, 6, 11, 3), path("M5.5 11.5a6.5 6.5 0 0 0 13 0M12 18v3")];
const KEYPAD_DOTS = [4, 9.4, 14.8].flatMap((y) => [6, 12, 18].map((x) => circle(x, y, 1.8)));

export const ICON = {
  calls: icon(HANDSET),
  phone: icon(HANDSET),
  end: icon(html`
    <g transform="translate(0 -1.5) rotate(135 12 12)">${HANDSET}</g>
  `),
  contacts: icon([circle(12, 8, 4), path("M4.5 20.5c.6-3.7 3.6-5.7 7.5-5.7s6.9 2 7.5 5.7")]),
  person: icon([circle(12, 7.5, 4.8), path("M3 21c0-4.4 4-6.8 9-6.8s9 2.4 9 6.8z")], "solid"),
  messages: icon(BUBBLE),
  chat: icon(BUBBLE),
  keypad: icon([KEYPAD_DOTS, circle(12, 20.2, 1.8)], "solid"),
  files: icon(path("M12 15V4M7.5 8.5 12 4l4.5 4.5M4 14v3a3 3 0 0 0 3 3h10a3 3 0 0 0 3-3v-3")),
  settings: icon([COG, circle(12, 12, 2.9)]),
  search: icon([circle(10.8, 10.8, 6.8), path("m16 16 4.5 4.5")]),
  send: icon(path("M21 12 4.5 4.2 7.2 12l-2.7 7.8zM7.2 12H13"), "flip"),
  micoff: icon([MICROPHONE, path("m4 3.5 16 17")]),
  plus: icon(path("M12 5v14M5 12h14")),
  chevL: icon(path("m15 5-7 7 7 7"), "flip"),
  chevR: icon(path("m9 5 7 7-7 7"), "flip"),
  back: icon(path("M9 5h9.5A2.5 2.5 0 0 1 21 7.5v9a2.5 2.5 0 0 1-2.5 2.5H9l-6.5-7zm2.5 4.5 5 5m0-5-5 5")),
  trash: icon(
    path("M4 6.5h16M9 6.5v-3h6v3M6 6.5l.9 12.2a2 2 0 0 0 2 1.8h6.2a2 2 0 0 0 2-1.8L18 6.5M10 11v5m4-5v5"),
  ),
  wifi: icon(
    path("M2.8 9a13.5 13.5 0 0 1 18.4 0M6 12.5a8.8 8.8 0 0 1 12 0M9.2 16a4.2 4.2 0 0 1 5.6 0M12 19.3v.1"),
  ),
  globe: icon([circle(12, 12, 9), path("M3 12h18M12 3c-5 5-5 13 0 18 5-5 5-13 0-18z")]),
  bell: icon(path("M4.5 17.5 6 14.5V9.7a6 6 0 0 1 12 0v4.8l1.5 3zm5.5 3c1.2.9 2.8.9 4 0")),
  moon: icon(path("M10.5 3.6a8.6 8.6 0 1 0 9.9 9.9 7.1 7.1 0 0 1-9.9-9.9z")),
  sim: icon([
    path("M7 3h7l5 5v11a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2z"),
    box(8.5, 11, 7, 6.5, 1.4),
  ]),
  handset: icon([box(6.5, 2.5, 11, 19, 2.8), path("M10.8 18h2.4")]),
  doc: icon(path("M7 3h7l5 5v11a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2zm6.5.5v5h5M9 13h6m-6 4h4")),
  forget: icon([circle(12, 12, 9), path("m9 9 6 6m0-6-6 6")]),
  arrowIn: icon(path("M18.5 5.5 6 18M6 8v10h10")),
  arrowOut: icon(path("M5.5 18.5 18 6M8 6h10v10")),
  image: icon([box(3, 4, 18, 16, 3), circle(8.7, 9.5, 1.5), path("m4 18 5-4 3 2.2 4-4.7 5 4.5")]),
  smile: icon([circle(12, 12, 9), path("M8.2 14.3a4.5 4.5 0 0 0 7.6 0M9 9.3v.9m6-.9v.9")]),
} satisfies Record<string, Html>;
