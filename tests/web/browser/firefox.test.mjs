// The page in headless Firefox ESR, driven by puppeteer-core over WebDriver BiDi.

import { describePage } from "./page-tests.mjs";
import { describePipeline } from "./pipeline-tests.mjs";
import { describeInspection } from "./inspect-tests.mjs";
import { describeViewer } from "./viewer-tests.mjs";

describePage("firefox");
describePipeline("firefox");
describeViewer("firefox");
describeInspection("firefox");
