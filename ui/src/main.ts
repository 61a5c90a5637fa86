document.documentElement.classList.add("framed");
