float more = 4;
