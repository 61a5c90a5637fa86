import { coverLayers } from "../frame/layers";
import { draw } from "../lib/draw";
import { type Content, html } from "../lib/html";

const FADE_MS = 180;

/** A card over the dimmed window. It is on screen from its making until it is closed. */
export class Sheet {
  readonly element = Object.assign(document.createElement("div"), { id: "sheet" });
  private readonly opener = document.activeElement;

  constructor() {
    document.body.append(this.element);
    coverLayers();
  }

  draw(title: string, body: Content, buttons: Content): void {
    draw(
      this.element,
      html`
        <div class="bg"></div>
        <div class="card" role="dialog" aria-modal="true" aria-label="${title}" tabindex="-1">
          <h3>${title}</h3>
          ${body}
          <div class="btns">${buttons}</div>
        </div>
      `,
    );
  }

  focus(selector: string): void {
    this.element.querySelector<HTMLElement>(selector)?.focus();
  }

  close(): void {
    this.element.classList.add("out");
    setTimeout(() => this.element.remove(), FADE_MS);
    coverLayers();
    if (this.opener instanceof HTMLElement) {
      this.opener.focus({ preventScroll: true });
    }
  }
}
