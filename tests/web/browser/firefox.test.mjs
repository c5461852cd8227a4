// The page in headless Firefox ESR, driven by puppeteer-core over WebDriver BiDi.

import { describePage } from "./page-tests.mjs";
import { describePipeline } from "./pipeline-tests.mjs";

describePage("firefox");
describePipeline("firefox");
