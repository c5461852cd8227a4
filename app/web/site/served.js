// Run before the page is first drawn. A page opened from the disk (file://)
// cannot run its workers, so it says at once that it must be served (the
// sentence stands in the page, shown unless this script marks it served).
if (window.location.protocol !== "file:") document.documentElement.classList.add("served");
