BenchSection { number: 10 }
