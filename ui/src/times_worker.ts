// ICU builds a locale's first date and number formats slowly, and keeps what it built for the whole process:
// built here while the page starts, they are ready for its first drawing.
import { TIME_OF_DAY } from "./lib/time";

for (const locale of decodeURIComponent(location.search.slice(1)).split(",")) {
  new Intl.DateTimeFormat(locale, TIME_OF_DAY).format(0);
  new Intl.NumberFormat(locale).format(0);
}
close();
