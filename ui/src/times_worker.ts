// ICU builds a locale's first date and number formats slowly, and keeps what it built for the whole process:
// built here while the page starts, they are ready for its first drawing.
for (const locale of decodeURIComponent(location.search.slice(1)).split(",")) {
  new Intl.DateTimeFormat(locale, { hour: "2-digit", minute: "2-digit" }).format(0);
  new Intl.NumberFormat(locale).format(0);
}
close();
