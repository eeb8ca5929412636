BenchSection { number: 9 }
